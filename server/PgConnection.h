#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "server/Connection.h"

struct pg_conn;
struct pg_result;

// One libpq connection to a PostgreSQL database. A serializable write that races another fails with
// StorageConflict and is run again by the caller (a locked one only on a deadlock); a lost link
// throws StorageUnavailable and is reopened by reopen(). Each statement is parsed and planned once
// per connection, at its first run.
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
  void begin(Isolation isolation) override;
  void commit() override { exec("COMMIT"); }
  void rollback() noexcept override;
  bool lost() const override;
  bool reopen() override;

  // Runs sql with its parameters (in libpq's form) as the statement prepared for it; the result
  // is the caller's to free.
  pg_result* run(const std::string& sql, int count, const unsigned* types, const char* const* values,
                 const int* lengths, const int* formats);

 private:
  void open();
  const std::string& preparedName(const std::string& sql, int count, const unsigned* types);

  std::string url_;
  pg_conn* conn_ = nullptr;
  // Statement text and parameter types to the name of its prepared statement on this link.
  std::unordered_map<std::string, std::string> prepared_;
};
