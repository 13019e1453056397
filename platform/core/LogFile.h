#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace dl {

// An appending log file that never grows past its limit: when the next line would not fit, the
// file becomes `<path>.1` (replacing an older one) and a fresh file starts.
class LogFile {
 public:
  static constexpr uint64_t kLimit = 1 << 20;

  explicit LogFile(std::string path, uint64_t limit = kLimit);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool open(std::string& error);
  // Writes one line and flushes it, so a crash loses nothing written before it.
  void write(const std::string& line);
  const std::string& path() const { return path_; }

 private:
  void rotate();

  std::string path_;
  uint64_t limit_;
  uint64_t size_ = 0;
  std::FILE* f_ = nullptr;
};

}  // namespace dl
