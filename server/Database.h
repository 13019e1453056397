#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/Connection.h"
#include "server/Statement.h"
#include "server/StorageError.h"

// The server's database: an SQLite file (the embedded default) or a PostgreSQL database named by
// a postgresql:// URL, where several servers may answer as one. Each worker thread borrows one
// connection of a small pool for the length of a read or a write.
// The schema is created or brought up to date when it opens.
class Database {
 public:
  static constexpr int kWriteTries = 20;

  // `opened` runs once the database is open and before its tables are brought up to date.
  explicit Database(const std::string& where, const std::function<void()>& opened = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fn as one transaction that reaches the disk before it returns; an exception rolls it all
  // back and goes on. On PostgreSQL a write that lost a race is run again from the start (a few
  // times, with a random pause), so fn must change nothing but the database and what it sets
  // afresh on each run. Inside another write, fn simply joins it. Serializable writes run one at a
  // time per server, Locked ones side by side (see Isolation).
  void write(const std::function<void(Database&)>& fn, Isolation isolation = Isolation::Serializable);
  // Runs fn on one connection without a transaction of its own (each statement sees a whole write).
  void read(const std::function<void(Database&)>& fn);

  // Only inside read or write: on the connection the calling thread holds.
  Statement prepare(std::string_view sql);
  void exec(const std::string& sql);
  Dialect dialect() const { return dialect_; }

 private:
  struct Held;
  std::unique_ptr<Connection> connect() const;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);
  void transaction(Connection& c, const std::function<void(Database&)>& fn, Isolation isolation);
  void begin(Connection& c, Isolation isolation);
  Connection& current() const;

  std::string where_;
  Dialect dialect_;
  std::size_t poolSize_;
  std::mutex mutex_, writing_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;
};
