#include "platform/store/TokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Log.h"

namespace dl {

std::string TokenFile::read() const {
  if (path_.empty()) return "";
  std::ifstream in(path_);
  std::string token;
  std::getline(in, token);
  return token;
}

// Written beside the old file and renamed over it, so a crash leaves the old token or the new one.
// The file is created 0600 from the start: the token is never readable by others, not even briefly.
bool TokenFile::write(const std::string& token) const {
  if (path_.empty()) return true;
  const std::string temp = path_ + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    logLine("cannot keep the sign-in: " + temp + " cannot be created");
    return false;
  }
  const std::string text = token + "\n";
  const bool ok = ::fchmod(fd, 0600) == 0 &&
                  ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path_.c_str()) != 0) {
    ::unlink(temp.c_str());
    logLine("cannot keep the sign-in: " + path_ + " cannot be written");
    return false;
  }
  return true;
}

void TokenFile::remove() const {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace dl
