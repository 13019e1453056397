#pragma once

#include <cstdint>
#include <string>

#include "server/Clock.h"
#include "server/Database.h"

// At most `limit` attempts per key in any window of `window` seconds. The attempts live in the
// database, so a restart forgives nobody and several servers over one database count together;
// each count forgets what has left its window.
class RateLimiter {
 public:
  RateLimiter(Database& db, std::string bucket, int limit, std::int64_t window, Clock clock);

  // Counts the attempt and says whether it may go ahead; a refused attempt is not counted.
  bool allow(const std::string& key);
  // The same inside a transaction the caller holds open.
  bool allow(Database& db, const std::string& key);

 private:
  Database& db_;
  std::string bucket_;
  int limit_;
  std::int64_t window_;
  Clock clock_;
};
