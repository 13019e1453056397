#pragma once
#include <cstdint>
#include <limits>

// Bank coins and GP. A sum is taken in 64 bits and held within 0 and the largest value the save
// stores, so no win, kill or exchange can wrap a balance round to a negative one.
class Amount {
 public:
  static constexpr int kMax = std::numeric_limits<int>::max();
  static int add(int have, int gain);
};
