/*
 * Creates files and folders with access for the owner alone, and strips group and other bits from
 * existing ones. New entries get their mode at creation; older ones are changed through a
 * descriptor or by path. Failures come back as false, -1 or an uncounted entry, never as a log
 * line.
 */
#include "platform/core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace dl {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// True when the entry had to change.
bool tightenOne(const fs::path& path) {
  struct stat st {};
  // lstat sees the link itself, whereas chmod would follow it to its target.
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & kOthers) == 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  // Keeps the owner's bits and the sticky bit: 0644 becomes 0600, 0755 becomes 0700.
  return ::chmod(path.c_str(), st.st_mode & 07700 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) == 0;
}

}  // namespace

bool PrivateFiles::makeDir(const std::string& dir) {
  if (dir.empty()) return false;
  fs::path built;
  for (const fs::path& part : fs::path(dir)) {
    built /= part;
    // An existing parent is accepted with its mode unchanged; the check after the loop catches a
    // plain file at the end of the path.
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

int PrivateFiles::open(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  // The 0600 above applies only to a file being created, so an existing one is narrowed here.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kOthers) != 0) ::fchmod(fd, st.st_mode & 0700);
  return fd;
}

bool PrivateFiles::makeFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting if the path is a FIFO.
  const int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool PrivateFiles::tighten(const std::string& path) { return tightenOne(path); }

int PrivateFiles::tightenOwn(const std::string& dir, std::initializer_list<const char*> ours) {
  struct stat st {};
  if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  int changed = 0;
  if ((st.st_mode & S_ISVTX) == 0 && st.st_uid == ::geteuid() && tightenOne(dir)) ++changed;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must start with the prefix; the break keeps an entry matching two prefixes from
    // being handled twice.
    for (const char* own : ours)
      if (name.rfind(own, 0) == 0) {
        if (tightenOne(it->path())) ++changed;
        break;
      }
  }
  return changed;
}

std::string PrivateFiles::tightened(const std::string& dir, int count) {
  if (count == 0) return "";
  return "made " + std::to_string(count) + (count == 1 ? " entry" : " entries") + " of " + dir +
         " private to the user (they were open to others)";
}

}  // namespace dl
