#include "server/SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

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

class SqliteStatement : public Statement::Impl {
 public:
  // A statement of the connection's cache (busy set while this holds it), or one of its own.
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, bool* busy) : db_(db), stmt_(stmt), busy_(busy) {}
  ~SqliteStatement() override {
    if (!busy_) {
      sqlite3_finalize(stmt_);
      return;
    }
    // Reset at once: a statement left part way holds its read open, and WAL could not be checkpointed.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *busy_ = false;
  }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bindText(int index, std::string_view text) override {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindInteger(int index, std::int64_t value) override { sqlite3_bind_int64(stmt_, index, value); }
  void bindBlob(int index, std::string_view bytes) override {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }

  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(db_));
  }

  std::string text(int column) const override {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
  bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool* busy_;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  makePrivate(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  // The admin command may write while the server runs.
  sqlite3_busy_timeout(db_, kBusySeconds * 1000);
  try {
    switchToWal();
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

// Switching a new file to WAL takes it whole for a moment, and SQLite answers BUSY at once rather
// than wait for another server opening the same file at the same time: so this waits itself.
void SqliteConnection::switchToWal() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kBusySeconds);
  for (;;) {
    const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, kept] : cache_) sqlite3_finalize(kept.stmt);
  sqlite3_close(db_);
}

// Preparing costs more than running most of our statements: each is prepared once and kept, bar
// a second use of one still held (a statement inside a loop over its own rows) and past a bound.
std::unique_ptr<Statement::Impl> SqliteConnection::prepare(std::string_view sql) {
  const std::string text(sql);
  auto found = cache_.find(text);
  if (found != cache_.end() && !found->second.busy) {
    found->second.busy = true;
    return std::make_unique<SqliteStatement>(db_, found->second.stmt, &found->second.busy);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
  if (found != cache_.end() || cache_.size() >= kMostCached)
    return std::make_unique<SqliteStatement>(db_, stmt, nullptr);
  Cached& kept = cache_[text] = {stmt, true};
  return std::make_unique<SqliteStatement>(db_, stmt, &kept.busy);
}

void SqliteConnection::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + why);
  }
}

void SqliteConnection::rollback() noexcept { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
