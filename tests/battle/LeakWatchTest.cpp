#include <gtest/gtest.h>

#include "battle/LeakReport.h"
#include "battle/LeakWatch.h"

namespace {

using Route = std::vector<dl::Vec2>;
using Gaps = std::vector<std::pair<int, int>>;

// An L of two legs, 6 then 4 long: 10 in all, so each unit of length is 10%.
const Route kL = {{0, 0}, {6, 0}, {6, 4}};

TEST(LeakWatchTest, HowFarAlongTheRoute) {
  struct Case {
    int waypoint;
    dl::Vec2 at;
    float want;
  } cases[] = {
      {0, {0, 0}, 0},   // placed at the start, not yet walking
      {1, {2, 0}, 2},   // on the first leg
      {2, {6, 1}, 7},   // round the corner
      {2, {9, 9}, 10},  // off the leg still counts no further than its end
      {3, {6, 4}, 10},  // through
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(LeakWatch::along(kL, c.waypoint, c.at), c.want) << c.waypoint;
  EXPECT_FLOAT_EQ(LeakWatch::length(kL), 10);
}

TEST(LeakWatchTest, StretchesNoGunReaches) {
  struct Case {
    const char* what;
    std::vector<LeakWatch::Reach> guns;
    Gaps want;
  } cases[] = {
      {"no gun", {}, {{0, 100}}},
      {"one gun on the first leg", {{{3, 0}, 1.05f}}, {{0, 19}, {41, 100}}},
      {"two guns, one at each end", {{{0, 0}, 1.05f}, {{6, 4}, 1.05f}}, {{11, 89}}},
      {"a gun that reaches it all", {{{3, 2}, 20}}, {}},
      {"a gun far away", {{{50, 50}, 3}}, {{0, 100}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LeakWatch::gaps(kL, c.guns), c.want) << c.what;
  EXPECT_TRUE(LeakWatch::gaps({{1, 1}}, {}).empty()) << "a route of one point has no stretches";
}

TEST(LeakReportTest, JsonAndPanelLines) {
  LeakReport r;
  EXPECT_EQ(r.toJson(), R"({"phase":0,"through":[],"uncovered":[]})");
  r.phase = 4;
  r.through = {{"JEEP", false, 2, 64}, {"DRONE", true, 1, -1}};
  r.uncovered = {{true, 0, 100}};
  EXPECT_EQ(r.count(), 3);
  EXPECT_EQ(
      r.toJson(),
      R"({"phase":4,"through":[{"count":2,"kind":"JEEP","lost_at":64,"route":"ground"},)"
      R"({"count":1,"kind":"DRONE","lost_at":null,"route":"air"}],"uncovered":[{"from":0,"route":"air","to":100}]})");
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"2 JEEP - the last gun lost them at 64%", "1 DRONE - no gun reached it"}));
}

}  // namespace
