#include "server/Schema.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "server/Database.h"
#include "server/Secrets.h"

namespace {

// Written for SQLite; PostgreSQL reads the same with its own names for the types. Text compares
// byte by byte in both (the tree's subtree queries rely on it).
std::string dialected(Database& db, std::string sql) {
  if (db.dialect() == Dialect::Sqlite) return sql;
  auto swap = [&](const std::string& from, const std::string& to) {
    for (auto at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size()))
      sql.replace(at, from.size(), to);
  };
  swap(" WITHOUT ROWID", "");
  swap("INTEGER PRIMARY KEY", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
  swap("INTEGER", "BIGINT");
  swap("BLOB", "BYTEA");
  swap("TEXT", "TEXT COLLATE \"C\"");
  return sql;
}

// Version 1: the tables as they were before they had a version.
void firstTables(Database& db) {
  db.exec(dialected(db, R"(
    CREATE TABLE IF NOT EXISTS tree (path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
    CREATE TABLE IF NOT EXISTS accounts (
      uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
      password_hash TEXT NOT NULL, created INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS sessions (
      id INTEGER PRIMARY KEY, uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
      created INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS tokens (
      hash BLOB PRIMARY KEY, session INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
      kind TEXT NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE IF NOT EXISTS auth_codes (
      hash BLOB PRIMARY KEY, uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
      expires INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE IF NOT EXISTS achievements (
      uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE, id TEXT NOT NULL,
      steps INTEGER NOT NULL, unlocked INTEGER NOT NULL, PRIMARY KEY (uid, id)) WITHOUT ROWID;
    CREATE TABLE IF NOT EXISTS scores (
      board TEXT NOT NULL, uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
      score INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (board, uid)) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS scores_rank ON scores (board, score DESC, at);
    -- Throttling: attempts inside their window, and the failures of each (account, address) pair.
    CREATE TABLE IF NOT EXISTS attempts (bucket TEXT NOT NULL, key TEXT NOT NULL, at INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS attempts_key ON attempts (bucket, key, at);
    CREATE INDEX IF NOT EXISTS attempts_age ON attempts (bucket, at);
    CREATE TABLE IF NOT EXISTS signin_failures (
      account BLOB NOT NULL, address TEXT NOT NULL, failures INTEGER NOT NULL, last INTEGER NOT NULL,
      PRIMARY KEY (account, address)) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS signin_failures_age ON signin_failures (last);
    -- The refresh-token hashes of deleted accounts, so their devices learn why they are signed out.
    CREATE TABLE IF NOT EXISTS deleted_sessions (hash BLOB PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;
  )"));
}

// Version 2: the stored hashes become keyed with the token secret. A stored hash is the keyed
// hash of the token's plain one, so the plain hashes of version 1 are keyed in place and the
// tokens issued before keep working. Expired rows, the e-mails that would share a record key, and
// the rows a deleted account takes with it are found by indexes rather than by reading whole
// tables (a million scores once per deletion, before; on PostgreSQL a whole table read also makes
// every concurrent write to it a conflict).
void keyedHashes(Database& db) {
  struct Column {
    const char* table;
    const char* column;
  };
  for (const auto& [table, column] : {Column{"tokens", "hash"}, Column{"auth_codes", "hash"},
                                      Column{"deleted_sessions", "hash"}, Column{"signin_failures", "account"}}) {
    const std::string name = std::string(table) + "." + column;
    std::vector<std::string> plain;
    auto q = db.prepare(std::string("SELECT ") + column + " FROM " + table);
    while (q.step()) plain.push_back(q.text(0));
    if (!plain.empty() && !Secrets::hasTokenKey())
      throw std::runtime_error("keying the stored token hashes needs the token secret (--token-secret-file)");
    for (const auto& hash : plain)
      db.prepare(std::string("UPDATE ") + table + " SET " + column + " = ? WHERE " + column + " = ?")
          .bindBlob(1, Secrets::keyedHash(hash))
          .bindBlob(2, hash)
          .run();
  }
  db.exec(
      "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (kind, expires);"
      "CREATE INDEX IF NOT EXISTS auth_codes_expiry ON auth_codes (expires);"
      "CREATE INDEX IF NOT EXISTS deleted_sessions_expiry ON deleted_sessions (expires);"
      "CREATE INDEX IF NOT EXISTS accounts_key ON accounts (replace(email, '.', '_'));"
      "CREATE INDEX IF NOT EXISTS sessions_player ON sessions (uid);"
      "CREATE INDEX IF NOT EXISTS auth_codes_player ON auth_codes (uid);"
      "CREATE INDEX IF NOT EXISTS scores_player ON scores (uid);");
  // Where servers of before kept the secret of a PostgreSQL database given no file; it is only
  // read now, to say how to move it out.
  db.exec("CREATE TABLE IF NOT EXISTS token_secret (secret TEXT NOT NULL)");
}

// Version 3: the batch increments' request ids, each with its answer, kept a day (a server of
// before the versions made the table at its first batch).
void incrementRequests(Database& db) {
  db.exec(dialected(db, R"(
    CREATE TABLE IF NOT EXISTS increment_requests (
      uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE, id TEXT NOT NULL, reply TEXT NOT NULL,
      at INTEGER NOT NULL, PRIMARY KEY (uid, id)) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS increment_requests_age ON increment_requests (at);
  )"));
}

using Step = void (*)(Database&);
const Step kSteps[Schema::kVersion] = {firstTables, keyedHashes, incrementRequests};

void upgrade(Database& db) {
  db.write([](Database& db) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto q = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    q.step();
    const int version = static_cast<int>(q.integer(0));
    if (version > Schema::kVersion)
      throw std::runtime_error("the database's schema is version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(Schema::kVersion));
    for (int next = version + 1; next <= Schema::kVersion; ++next) kSteps[next - 1](db);
    if (version == Schema::kVersion) return;
    db.exec("DELETE FROM schema_version");
    db.prepare("INSERT INTO schema_version (version) VALUES (?)").bind(1, std::int64_t{Schema::kVersion}).run();
  });
}

}  // namespace

void Schema::migrate(Database& db) {
  db.read([](Database& db) {
    if (db.dialect() == Dialect::Sqlite) return upgrade(db);
    // Servers starting side by side take turns; the lock is the session's, outside the transaction,
    // so the one that waited sees the other's tables.
    db.exec("SELECT pg_advisory_lock(7302554)");
    try {
      upgrade(db);
    } catch (...) {
      db.exec("SELECT pg_advisory_unlock(7302554)");
      throw;
    }
    db.exec("SELECT pg_advisory_unlock(7302554)");
  });
}
