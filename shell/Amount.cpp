/*
 * Adds to or takes from a balance, clamped: add(5, -8) gives 0.
 */
#include "shell/Amount.h"

#include <algorithm>

int Amount::add(int have, int gain) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{have} + std::int64_t{gain}, 0, kMax));
}
