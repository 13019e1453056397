#pragma once
#include <string>

namespace dl {

// What lies at the save's path and beside it, checked before SQLite opens anything: SQLite would
// block on a named pipe, and it would play a journal it finds beside the save back into it.
class PrefsFiles {
 public:
  // "" for a regular file (or a link to one) or nothing at all; otherwise what stands there instead.
  static std::string obstacle(const std::string& path);
  static bool isRegular(const std::string& path);
  static bool looksLikeDatabase(const std::string& path);

  // Leftovers of an interrupted start, settled before the save opens: a complete fresh save whose
  // rename was cut off is put in place, an unfinished one removed; a rollback journal is never
  // ours (the save keeps a write-ahead log) and is set aside; so is anything odd at a side name.
  static void settle(const std::string& path);

  // The name a fresh save is built under before it takes the save's place.
  static std::string freshName(const std::string& path) { return path + ".fresh"; }
  // A free "<path>.damaged-<date>-<time>" name.
  static std::string asideName(const std::string& path);
  // Renames the file and its -wal and -shm; false (and *error) when the file itself cannot move.
  static bool move(const std::string& from, const std::string& to, std::string* error);
  static void remove(const std::string& path);         // with its side files
  static void syncDirectory(const std::string& path);  // makes the renames in path's directory durable
};

}  // namespace dl
