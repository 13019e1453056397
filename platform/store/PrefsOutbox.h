#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace dl {

// One write waiting for the cloud: the node's full path, its value as JSON text, and the order
// in which it was last queued.
struct CloudWrite {
  std::string path;
  std::string value;
  std::int64_t seq = 0;
};

// The cloud writes that wait in the save, in a table of their own beside the player's values:
// one row a path, the newest value winning. The store writes them in the same commit as the
// values they mirror, so a change and its cloud write reach the disk together or not at all.
class PrefsOutbox {
 public:
  void queue(const std::string& path, const std::string& value);
  // Removes the row of `path` when it still holds `value`; true when it did.
  bool confirm(const std::string& path, const std::string& value);
  // Removes every row whose path starts with `prefix`, queued at `upTo` or before.
  void drop(const std::string& prefix, std::int64_t upTo = INT64_MAX);
  // The order number of the row queued last.
  std::int64_t last() const { return nextSeq_ - 1; }
  // The rows under `prefix`, oldest first.
  std::vector<CloudWrite> under(const std::string& prefix) const;
  int count(const std::string& prefix) const;

  // What the store calls around its commits.
  bool dirty() const { return !unsaved_.empty(); }
  void markAllUnsaved();
  void saved() { unsaved_.clear(); }
  int load(sqlite3* db, std::string* error);
  int write(sqlite3* db, std::string* error);  // inside the store's transaction

 private:
  std::map<std::string, CloudWrite> rows_;
  std::set<std::string> unsaved_;  // paths whose row changed or went since the last commit
  std::int64_t nextSeq_ = 1;
};

}  // namespace dl
