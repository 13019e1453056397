/*
 * Holds an exclusive flock on a file in the data directory for as long as the object lives, since
 * closing the descriptor gives the lock up. A wrong kind of file or a lock held elsewhere fills
 * refusal_; other failures leave it empty and fd_ at -1.
 */
#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/PrivateFiles.h"

namespace dl {

namespace {

// "" for a plain file or nothing at all.
std::string oddKind(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

std::string notAFile(const std::string& file, mode_t mode) {
  return "the lock file " + file + " is " + oddKind(mode) + ", not a plain file: remove it to play here";
}

}  // namespace

DataDirLock::DataDirLock(const std::string& dir) {
  if (dir.empty()) return;
  const std::string file = dir + "/" + kFile;
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !oddKind(st.st_mode).empty()) {
    refusal_ = notAFile(file, st.st_mode);
    return;
  }
  // O_NOFOLLOW makes the open fail on a link that appeared after the look above; O_NONBLOCK keeps
  // it from waiting.
  fd_ = PrivateFiles::open(file, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
  if (fd_ < 0) return;
  // Checked again on what was opened: something put there since the look above counts as well.
  if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    refusal_ = notAFile(file, st.st_mode);
  } else if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    // The descriptor stays open on this path alone.
    return;
  } else if (errno == EWOULDBLOCK) {
    refusal_ = "another game is using the data directory " + dir;
  }
  ::close(fd_);
  fd_ = -1;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace dl
