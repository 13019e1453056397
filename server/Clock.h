#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Seconds since the epoch; tests hand in their own so expiry and rate windows need no sleeping.
using Clock = std::function<std::int64_t()>;

inline Clock systemClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}
