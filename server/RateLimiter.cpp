/*
 * Counts attempts in a sliding window over the attempts table; the one-argument allow wraps the
 * other in a write transaction, so purge, count and insert take effect together.
 */
#include "server/RateLimiter.h"

#include <utility>

RateLimiter::RateLimiter(Database& db, std::string bucket, int limit, std::int64_t window, Clock clock)
    : db_(db), bucket_(std::move(bucket)), limit_(limit), window_(window), clock_(std::move(clock)) {}

bool RateLimiter::allow(const std::string& key) {
  bool allowed = false;
  db_.write([&](Database& db) { allowed = allow(db, key); });
  return allowed;
}

bool RateLimiter::allow(Database& db, const std::string& key) {
  const std::int64_t now = clock_();
  // With a window of 60 and now at 100, a row at 40 goes and one at 41 stays, so the count below
  // needs no time test.
  db.prepare("DELETE FROM attempts WHERE bucket = ? AND at <= ?").bind(1, bucket_).bind(2, now - window_).run();
  auto count = db.prepare("SELECT COUNT(*) FROM attempts WHERE bucket = ? AND key = ?");
  count.bind(1, bucket_).bind(2, key).step();
  if (count.integer(0) >= limit_) return false;
  db.prepare("INSERT INTO attempts (bucket, key, at) VALUES (?, ?, ?)")
      .bind(1, bucket_)
      .bind(2, key)
      .bind(3, now)
      .run();
  return true;
}
