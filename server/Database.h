#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "server/Statement.h"

struct sqlite3;

// The server's one SQLite file. Every call holds the lock, so the HTTP worker threads share a
// single connection; a write is one transaction that reaches the disk before it returns.
class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; an exception rolls everything back and goes on.
  void write(const std::function<void(Database&)>& fn);
  // Runs fn under the lock without a transaction of its own (one statement is atomic anyway).
  void read(const std::function<void(Database&)>& fn);

  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  void exec(const char* sql);

 private:
  void createSchema();

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
};
