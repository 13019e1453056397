#pragma once

#include <string>
#include <string_view>

#include "server/Connection.h"

struct pg_conn;

// One libpq connection to a PostgreSQL database. Writes run SERIALIZABLE, so a write that races
// another on a second instance fails with StorageConflict and is run again by the caller; a lost
// link throws StorageUnavailable and is reopened by reopen().
class PgConnection : public Connection {
 public:
  explicit PgConnection(std::string url);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  static bool isUrl(std::string_view text);
  // "?" to "$1", "$2" … outside quotes, as libpq numbers its parameters.
  static std::string numbered(std::string_view sql);

  Dialect dialect() const override { return Dialect::Postgres; }
  std::unique_ptr<Statement::Impl> prepare(std::string_view sql) override;
  void exec(const std::string& sql) override;
  void begin() override { exec("BEGIN ISOLATION LEVEL SERIALIZABLE"); }
  void commit() override { exec("COMMIT"); }
  void rollback() noexcept override;
  bool lost() const override;
  bool reopen() override;

 private:
  void open();

  std::string url_;
  pg_conn* conn_ = nullptr;
};
