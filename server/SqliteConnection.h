#pragma once

#include <string>
#include <unordered_map>

#include "server/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

// The embedded database: one file in WAL mode, each write reaching the disk before it returns.
class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect dialect() const override { return Dialect::Sqlite; }
  std::unique_ptr<Statement::Impl> prepare(std::string_view sql) override;
  void exec(const std::string& sql) override;
  void begin(Isolation) override { exec("BEGIN IMMEDIATE"); }
  void commit() override { exec("COMMIT"); }
  void rollback() noexcept override;

 private:
  // How long a statement waits for another connection's write (the admin command, another server).
  static constexpr int kBusySeconds = 5;
  static constexpr std::size_t kMostCached = 512;
  void switchToWal();

  struct Cached {
    sqlite3_stmt* stmt;
    bool busy;
  };
  sqlite3* db_ = nullptr;
  // Statement text to its prepared statement, kept for the connection's life.
  std::unordered_map<std::string, Cached> cache_;
};
