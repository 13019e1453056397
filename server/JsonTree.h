#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"

// The realtime JSON tree, kept in the database as one row per leaf keyed by its slash-joined path.
// Nulls and empty objects are never stored: writing one removes the node, as hosted trees do.
class JsonTree {
 public:
  using Path = std::vector<std::string>;

  struct Limits {
    std::size_t maxDepth = 32;                // path segments plus nesting of the value
    std::size_t recordDepth = 3;              // server_1/users/<key> is one record
    std::size_t maxRecordBytes = 256 * 1024;  // the record as GET would answer it
  };

  // A refused write, with the HTTP status that says why; nothing of it was stored.
  struct Refusal : std::runtime_error {
    Refusal(int status, const std::string& why) : std::runtime_error(why), status(status) {}
    int status;
  };

  explicit JsonTree(Database& db) : JsonTree(db, Limits{}) {}
  JsonTree(Database& db, Limits limits) : db_(db), limits_(limits) {}

  // "/a/b%20c" (already URL-decoded) to {"a", "b c"}; nothing when a key is not allowed.
  static std::optional<Path> parsePath(std::string_view text);
  // Whether the text nests no deeper than maxDepth; a cheap check before parsing.
  static bool depthWithin(std::string_view json, std::size_t maxDepth);

  // Runs first inside a write's own transaction, before the write locks anything, and throws to
  // refuse it: what it checks cannot change before the write commits.
  using Guard = std::function<void(Database&)>;

  nlohmann::json get(const Path& path);
  void put(const Path& path, const nlohmann::json& value, const Guard& guard = {});
  // Sets each named child; a key may itself be a slash path, a null child is removed.
  void patch(const Path& path, const nlohmann::json& children, const Guard& guard = {});
  void remove(const Path& path, const Guard& guard = {});
  // The same inside a transaction the caller holds open, so the removal commits with its other writes.
  void removeIn(Database& db, const Path& path);

 private:
  void lock(Database& db, const Path& path) const;
  nlohmann::json read(Database& db, const Path& path) const;
  void replace(Database& db, const Path& path, const nlohmann::json& value) const;
  void insertLeaves(Database& db, Path& path, const nlohmann::json& value) const;
  void checkRecord(Database& db, const Path& path) const;

  Database& db_;
  Limits limits_;
};
