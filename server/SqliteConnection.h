#pragma once

#include <string>

#include "server/Connection.h"

struct sqlite3;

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
  void switchToWal();

  sqlite3* db_ = nullptr;
};
