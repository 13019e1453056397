#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/Statement.h"

// The SQL both backends read alike, bar the points where they differ.
enum class Dialect { Sqlite, Postgres };

// How a write keeps clear of the writes racing it on other connections. SQLite runs one write at
// a time whichever it is.
enum class Isolation {
  // The database finds the races, and the loser is run again (SERIALIZABLE on PostgreSQL).
  Serializable,
  // The write itself locks what it shares with others, rows or named locks, before it reads them
  // (READ COMMITTED on PostgreSQL: each statement sees every write committed before it).
  Locked,
};

// One connection to the database, used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  virtual std::unique_ptr<Statement::Impl> prepare(std::string_view sql) = 0;
  // A script of statements without parameters.
  virtual void exec(const std::string& sql) = 0;
  // Opens a write transaction, all of it or none of it committed.
  virtual void begin(Isolation isolation) = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // Whether the link was lost, and to open it again (true when that worked).
  virtual bool lost() const { return false; }
  virtual bool reopen() { return true; }
};
