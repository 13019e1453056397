/*
 * Creates a schema named after the process and the time on a libpq connection of its own, and
 * builds the URL that points other connections at it. The connection stays open for the object's
 * life, because the destructor drops the schema through it.
 */
#include "tools/bench/cloudload/LoadSchema.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

LoadSchema::LoadSchema(const std::string& url)
    : name_("dustline_load_" + std::to_string(getpid()) + "_" + std::to_string(std::time(nullptr))) {
  conn_ = PQconnectdb(url.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    const std::string why = PQerrorMessage(conn_);
    PQfinish(conn_);
    throw std::runtime_error("cannot reach the PostgreSQL database: " + why);
  }
  exec("SET client_min_messages TO warning");
  exec("CREATE SCHEMA " + name_);
  // libpq reads "options" as the server's command line: -c search_path=NAME, its "=" escaped.
  url_ = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
}

LoadSchema::~LoadSchema() {
  // An exception must not leave a destructor.
  try {
    exec("DROP SCHEMA " + name_ + " CASCADE");
  } catch (const std::exception&) {
    // The database went first; nothing is left to drop.
  }
  PQfinish(conn_);
}

bool LoadSchema::isPostgres(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

void LoadSchema::exec(const std::string& sql) {
  PGresult* result = PQexec(conn_, sql.c_str());
  // Accepts only commands that return no rows; a SELECT would count as a failure.
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  if (!ok) throw std::runtime_error("PostgreSQL: " + sql + ": " + PQerrorMessage(conn_));
}
