#include "server/Database.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "server/Cores.h"
#include "server/PgConnection.h"
#include "server/Schema.h"
#include "server/SqliteConnection.h"

namespace {

// The connection this thread holds, and whether a write is open on it.
struct Binding {
  const Database* db = nullptr;
  Connection* connection = nullptr;
  bool inWrite = false;
};
thread_local Binding bound;

// Binds a connection to this thread for a scope, and puts back what was there before.
class Bind {
 public:
  Bind(const Database* db, Connection* c, bool inWrite) : saved_(bound) { bound = {db, c, inWrite}; }
  ~Bind() { bound = saved_; }
  Bind(const Bind&) = delete;
  Bind& operator=(const Bind&) = delete;

 private:
  Binding saved_;
};

// A random pause that grows with the tries, so that two racing writes part ways.
void pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  const int most = 2 << std::min(attempt, 6);
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + static_cast<int>(random() % static_cast<unsigned>(most))));
}

// PostgreSQL: one per worker of the HTTP server, which holds at most one at a time. SQLite: a few,
// since WAL lets them read beside the one that writes (a database in memory is one connection's).
std::size_t poolSizeFor(const std::string& where, Dialect dialect) {
  if (dialect == Dialect::Postgres) return std::max(4u, usableCores());
  return where.empty() || where[0] == ':' ? 1 : 4;
}

}  // namespace

// Borrowed from the pool for one read or write, given back whatever happens.
struct Database::Held {
  Database& db;
  std::unique_ptr<Connection> c;
  explicit Held(Database& d) : db(d), c(d.acquire()) {}
  ~Held() { db.release(std::move(c)); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

Database::Database(const std::string& where, const std::function<void()>& opened)
    : where_(where),
      dialect_(PgConnection::isUrl(where) ? Dialect::Postgres : Dialect::Sqlite),
      poolSize_(poolSizeFor(where, dialect_)) {
  // Opened now, so a database that cannot be had stops the start.
  idle_.push_back(connect());
  open_ = 1;
  if (opened) opened();
  Schema::migrate(*this);
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::connect() const {
  if (dialect_ == Dialect::Postgres) return std::make_unique<PgConnection>(where_);
  return std::make_unique<SqliteConnection>(where_);
}

std::unique_ptr<Connection> Database::acquire() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !idle_.empty() || open_ < poolSize_; });
  if (idle_.empty()) {
    ++open_;
    lock.unlock();
    try {
      return connect();
    } catch (...) {
      std::lock_guard again(mutex_);
      --open_;
      returned_.notify_one();
      throw;
    }
  }
  auto c = std::move(idle_.back());
  idle_.pop_back();
  lock.unlock();
  if (c->lost() && !c->reopen()) {
    release(std::move(c));
    throw StorageUnavailable("the database cannot be reached");
  }
  return c;
}

void Database::release(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(c));
  returned_.notify_one();
}

void Database::write(const std::function<void(Database&)>& fn, Isolation isolation) {
  if (bound.db == this && bound.inWrite) return fn(*this);
  if (bound.db == this) return transaction(*bound.connection, fn, isolation);
  // One serializable write at a time per server: writes of neighbouring keys conflict under
  // SERIALIZABLE (its locks cover index pages), so more only run each other again. Locked writes
  // wait only for the writes that hold what they lock. SQLite writes one at a time anyway, and
  // its wait for the file's lock is a sleep, so they take turns here.
  std::unique_lock<std::mutex> one;
  if (isolation == Isolation::Serializable || dialect_ == Dialect::Sqlite) one = std::unique_lock(writing_);
  Held held(*this);
  transaction(*held.c, fn, isolation);
}

void Database::transaction(Connection& c, const std::function<void(Database&)>& fn, Isolation isolation) {
  Bind bind(this, &c, true);
  for (int attempt = 1;; ++attempt) {
    begin(c, isolation);
    try {
      fn(*this);
      c.commit();
      return;
    } catch (const StorageConflict&) {
      c.rollback();
      if (attempt >= kWriteTries) throw;
    } catch (...) {
      c.rollback();
      throw;
    }
    pause(attempt);
  }
}

// A link lost while idle shows at the first statement: nothing was done yet, so it is reopened
// and the transaction opened again.
void Database::begin(Connection& c, Isolation isolation) {
  try {
    c.begin(isolation);
  } catch (const StorageUnavailable&) {
    if (!c.reopen()) throw;
    c.begin(isolation);
  }
}

void Database::read(const std::function<void(Database&)>& fn) {
  if (bound.db == this) return fn(*this);
  Held held(*this);
  Bind bind(this, held.c.get(), false);
  fn(*this);
}

Connection& Database::current() const {
  if (bound.db != this) throw std::logic_error("a statement outside read or write");
  return *bound.connection;
}

Statement Database::prepare(std::string_view sql) { return Statement(current().prepare(sql)); }

void Database::exec(const std::string& sql) { current().exec(sql); }
