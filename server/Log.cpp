/*
 * Writes each log line whole: one shared mutex covers the output and flush, while the time stamp
 * is formatted beforehand in locals.
 */
#include "server/Log.h"

#include <ctime>
#include <iostream>
#include <mutex>

void logLine(const std::string& line) {
  static std::mutex mutex;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::lock_guard lock(mutex);
  std::cerr << stamp << ' ' << line << '\n' << std::flush;
}
