#pragma once

#include <string>

struct pg_conn;

// A PostgreSQL schema of this load run's own in the database a postgresql:// URL names, dropped
// with everything in it when this goes: each run starts on empty tables and leaves the database as
// it found it. The instances get a URL whose search_path is that schema.
class LoadSchema {
 public:
  // Throws std::runtime_error when the database cannot be reached or the schema made.
  explicit LoadSchema(const std::string& url);
  ~LoadSchema();
  LoadSchema(const LoadSchema&) = delete;
  LoadSchema& operator=(const LoadSchema&) = delete;

  // The URL with the schema as its search_path.
  const std::string& url() const { return url_; }

  static bool isPostgres(const std::string& db);

 private:
  void exec(const std::string& sql);

  pg_conn* conn_ = nullptr;
  std::string name_;
  std::string url_;
};
