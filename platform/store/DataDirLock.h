#pragma once
#include <string>

namespace dl {

// Keeps a second game off a data directory in use: two games on one save would overwrite each
// other's keys. The lock is the kernel's, on a file in the directory, so it goes with the process
// however that ends.
class DataDirLock {
 public:
  static constexpr const char* kFile = "dustline.lock";

  explicit DataDirLock(const std::string& dir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // False when another process holds it, or when something other than a plain file stands at its
  // path (a folder, a pipe or a link would let two games in); a directory that cannot hold the
  // file is no reason to stop the game (its save then stays in memory anyway).
  bool held() const { return refusal_.empty(); }
  // Why the game may not start here: one line for the player, "" when held.
  const std::string& refusal() const { return refusal_; }

 private:
  int fd_ = -1;
  std::string refusal_;
};

}  // namespace dl
