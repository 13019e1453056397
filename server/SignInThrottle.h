#pragma once

#include <cstdint>
#include <string>

#include "server/Clock.h"
#include "server/Database.h"
#include "server/RateLimiter.h"

// Slows password guessing without locking an owner out. Failures count per pair of account and
// address: after `freeFailures` of them each next attempt of that pair waits twice as long as the
// one before (2, 4, 8 ... seconds, at most `longestWait`), and a success clears the pair. One
// address also has a ceiling of attempts a minute over every account, so it cannot spray. An
// address that has not failed signs in at once, whatever others did. An e-mail counts the same
// whether an account has it or not, and is kept only as a hash.
class SignInThrottle {
 public:
  struct Limits {
    int perAddressPerMinute = 30;
    int freeFailures = 5;
    std::int64_t longestWait = 15 * 60;
    std::int64_t forgetAfter = 24 * 3600;  // a pair quiet this long starts afresh
  };

  SignInThrottle(Database& db, Clock clock, Limits limits);

  // Whether the attempt may be checked now. An admitted one counts against the address, and as a
  // failure of its pair until it succeeds: attempts sent side by side cannot slip past the count
  // while their hashes run.
  bool admit(const std::string& email, const std::string& address);
  void succeeded(const std::string& email, const std::string& address);

  // How long a pair waits after its last failure, having failed `failures` times.
  std::int64_t waitAfter(std::int64_t failures) const;

 private:
  Database& db_;
  Clock clock_;
  Limits limits_;
  RateLimiter byAddress_;
};
