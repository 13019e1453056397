#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "server/Clock.h"

// At most `limit` attempts per key in any window of `window` seconds; kept in memory, so a
// restart forgives everyone.
class RateLimiter {
 public:
  RateLimiter(int limit, std::int64_t window, Clock clock);

  // Counts the attempt and says whether it may go ahead.
  bool allow(const std::string& key);

 private:
  void forgetIdle(std::int64_t now);

  int limit_;
  std::int64_t window_;
  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, std::deque<std::int64_t>> attempts_;
  std::int64_t lastSweep_ = 0;
};
