#include "server/Log.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

// Each line goes out in one write of its own, so lines of racing threads never mix without a lock
// between them, and a line is out before the answer it tells of.
void logLine(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  const std::size_t stampSize = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &tm);
  std::string out;
  out.reserve(stampSize + line.size() + 1);
  out.append(stamp, stampSize).append(line).push_back('\n');
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = ::write(STDERR_FILENO, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}
