#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// A schema of its own for one test in the PostgreSQL database of DUSTLINE_PG_URL (which
// tests/support/pg_cluster.sh sets), dropped with all its tables at the end. url() is the same
// database with that schema first on the search path, or "" when there is no DUSTLINE_PG_URL.
class PgScratch {
 public:
  PgScratch() {
    const char* base = std::getenv("DUSTLINE_PG_URL");
    if (!base || !*base) return;
    base_ = base;
    name_ = "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++);
    if (!run("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_)) return;
    url_ = base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
  }
  ~PgScratch() {
    if (!url_.empty()) run("DROP SCHEMA " + name_ + " CASCADE");
  }
  PgScratch(const PgScratch&) = delete;
  PgScratch& operator=(const PgScratch&) = delete;

  const std::string& url() const { return url_; }
  // Cuts every other connection to the database, as a restart of PostgreSQL would.
  bool cutOthers() {
    return run(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
        "pid <> pg_backend_pid()",
        PGRES_TUPLES_OK);
  }
  const std::string& error() const { return error_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }

  bool run(const std::string& sql, ExecStatusType wanted = PGRES_COMMAND_OK) {
    PGconn* conn = PQconnectdb(base_.c_str());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
    const bool ok = r && PQresultStatus(r) == wanted;
    if (!ok) error_ = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    return ok;
  }

  std::string base_, name_, url_, error_;
};
