#pragma once
#include <string>

namespace dl {

// Keeps a second game off a data directory in use: two games on one save would overwrite each
// other's keys. The lock is the kernel's, on a file in the directory, so it goes with the process
// however that ends.
class DataDirLock {
 public:
  explicit DataDirLock(const std::string& dir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // False only when another process holds it; a directory that cannot hold the file is no reason
  // to stop the game (its save then stays in memory anyway).
  bool held() const { return !busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace dl
