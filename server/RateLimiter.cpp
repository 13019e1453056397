/*
 * Holds for each key a queue of admitted attempt times, oldest first, and admits a new one while
 * fewer than the limit remain inside the window.
 */
#include "server/RateLimiter.h"

#include <utility>

RateLimiter::RateLimiter(int limit, std::int64_t window, Clock clock)
    : limit_(limit), window_(window), clock_(std::move(clock)) {}

bool RateLimiter::allow(const std::string& key) {
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  forgetIdle(now);
  auto& times = attempts_[key];
  while (!times.empty() && times.front() <= now - window_) times.pop_front();
  // A refused attempt is not recorded, so retrying while blocked does not lengthen the wait.
  if (static_cast<int>(times.size()) >= limit_) return false;
  times.push_back(now);
  return true;
}

// Keys of addresses that came once and went must not pile up.
void RateLimiter::forgetIdle(std::int64_t now) {
  if (now - lastSweep_ < window_) return;
  lastSweep_ = now;
  for (auto it = attempts_.begin(); it != attempts_.end();) {
    if (it->second.empty() || it->second.back() <= now - window_) it = attempts_.erase(it);
    else ++it;
  }
}
