#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

// Reads whatever rows a save file still yields. A damaged page ends a plain scan, so the key space
// is entered again at many points, and again just past each key after which a range failed; each
// range read stops at the first error or at a key already read. Rows that do not decode into a
// saved value are counted and skipped.
class PrefsSalvage {
 public:
  struct Result {
    std::map<std::string, PrefValue> rows;
    int undecodable = 0;
  };

  // Reads the file without locks: first as SQLite sees it with its write-ahead log, then the main
  // file alone; the first reading wins for a key both yield.
  static Result read(const std::string& path);
  // One row of "key, kind, value"; strict, since a damaged page can decode into nonsense.
  static std::optional<PrefValue> decode(sqlite3_stmt* st, std::string* key);

 private:
  PrefsSalvage(Result& out, std::set<std::string>& bad) : out_(out), bad_(bad) {}
  void readFile(const std::string& uri);
  void readRanges(sqlite3* db);
  enum class Range { Read, Failed };  // Failed: not one row could be read from its start
  Range rangeFrom(sqlite3_stmt* st, const std::string& from);
  static std::vector<std::string> successors(const std::string& key);

  Result& out_;
  std::set<std::string>& bad_;     // raw keys of rows that did not decode, over both readings
  std::set<std::string> seen_;     // raw keys met in this file, decodable or not
  std::vector<std::string> gaps_;  // the last key read before each error
};

}  // namespace dl
