/*
 * Takes an exclusive flock without waiting and keeps it by holding the descriptor open until
 * destruction.
 */
#include "platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace dl {

DataDirLock::DataDirLock(const std::string& dir) {
  if (dir.empty()) return;
  const std::string file = dir + "/dustline.lock";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  // Read errno before close can change it; other failures leave busy_ false.
  busy_ = errno == EWOULDBLOCK;
  ::close(fd_);
  fd_ = -1;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace dl
