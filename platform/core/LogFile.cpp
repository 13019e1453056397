#include "platform/core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/PrivateFiles.h"

namespace dl {

namespace fs = std::filesystem;

namespace {
// The log names the player's files and the sign-in's steps: the user's alone.
std::FILE* openPrivate(const std::string& path, int flags, const char* mode) {
  const int fd = PrivateFiles::open(path, O_WRONLY | flags);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}
}  // namespace

LogFile::LogFile(std::string path, uint64_t limit) : path_(std::move(path)), limit_(limit < 2 ? 2 : limit) {}

LogFile::~LogFile() {
  if (f_) std::fclose(f_);
}

bool LogFile::open(std::string& error) {
  f_ = openPrivate(path_, O_APPEND, "ab");
  if (!f_) {
    error = "cannot open log " + path_ + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  auto size = fs::file_size(path_, ec);
  size_ = ec ? 0 : size;
  if (size_ >= limit_) rotate();
  return true;
}

void LogFile::rotate() {
  if (f_) std::fclose(f_);
  std::error_code ec;
  fs::rename(path_, path_ + ".1", ec);
  // Without the move the file starts over; the limit holds either way.
  f_ = openPrivate(path_, O_TRUNC, "wb");
  size_ = 0;
}

void LogFile::write(const std::string& line) {
  if (!f_) return;
  // A line longer than the whole file is cut so the limit still holds.
  const size_t len = std::min<uint64_t>(line.size(), limit_ - 1);
  if (size_ + len + 1 > limit_) rotate();
  if (!f_) return;
  std::fwrite(line.data(), 1, len, f_);
  std::fputc('\n', f_);
  std::fflush(f_);
  size_ += len + 1;
}

}  // namespace dl
