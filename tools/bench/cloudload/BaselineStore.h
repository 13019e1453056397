#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

// The plainest store for a record a key: one table of JSON texts in SQLite, WAL, synchronous FULL,
// one connection behind a mutex as the cloud server keeps its own. What a server over SQLite
// cannot do better than, whatever its HTTP library.
class BaselineStore {
 public:
  explicit BaselineStore(const std::string& path);
  ~BaselineStore();
  BaselineStore(const BaselineStore&) = delete;
  BaselineStore& operator=(const BaselineStore&) = delete;

  // The record's JSON text, "null" when there is none.
  std::string get(const std::string& key);
  // Sets the children that `changes` (an object) names, in one transaction.
  void patch(const std::string& key, const nlohmann::json& changes);

 private:
  void exec(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};
