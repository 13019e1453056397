#include "server/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {
// Password hashes and e-mails: the file is the user's alone, and SQLite gives its log and shared
// memory the file's mode, so it is made (or tightened) before SQLite opens it.
void makePrivate(const std::string& path) {
  if (path.empty() || path[0] == ':') return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  for (const char* side : {"-wal", "-shm"}) ::chmod((path + side).c_str(), 0600);
}
}  // namespace

Database::Database(const std::string& path) {
  makePrivate(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  // The admin command may write while the server runs.
  sqlite3_busy_timeout(db_, 5000);
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    createSchema();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + why);
  }
}

void Database::write(const std::function<void(Database&)>& fn) {
  std::lock_guard lock(mutex_);
  exec("BEGIN IMMEDIATE");
  try {
    fn(*this);
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Database::read(const std::function<void(Database&)>& fn) {
  std::lock_guard lock(mutex_);
  fn(*this);
}

void Database::createSchema() {
  exec(R"(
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
  )");
}
