// Which unit in reach each targeting fires at: the units come as the search meets them, furthest
// along the route first.
#include "units/Targeting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using M = Targeting::Mode;
using C = Targeting::Candidate;

TEST(TargetingTest, EachModeChoosesItsUnitAndTiesGoToTheOneFurtherAlong) {
  struct Case {
    const char* what;
    M mode;
    std::vector<C> inReach;  // {health, distance}
    int chosen;
  };
  const std::vector<Case> cases = {
      {"nobody in reach", M::First, {}, -1},
      {"nobody for the strongest either", M::Strongest, {}, -1},
      {"first: the furthest along", M::First, {{1, 2}, {9, 1}, {5, 0.5f}}, 0},
      {"last: the one furthest back", M::Last, {{1, 2}, {9, 1}, {5, 0.5f}}, 2},
      {"last of one", M::Last, {{1, 2}}, 0},
      {"strongest: the most health", M::Strongest, {{1, 2}, {9, 1}, {5, 0.5f}}, 1},
      {"strongest among equals", M::Strongest, {{4, 2}, {9, 1}, {9, 0.5f}}, 1},
      {"closest: the least distance", M::Closest, {{1, 2}, {9, 1}, {5, 0.5f}}, 2},
      {"closest among equals", M::Closest, {{1, 0.5f}, {9, 1}, {5, 0.5f}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Targeting::choose(c.mode, c.inReach), c.chosen);
  }
}
}  // namespace
