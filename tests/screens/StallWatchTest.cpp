// A battle is stuck only when nothing of its progress has moved for the whole limit.
#include "screens/StallWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
  StallWatch::Progress progress;
  long frame;
  bool stalled;
};

TEST(StallWatchTest, OnlyAProgressThatStandsStillForTheLimitIsAStall) {
  // lifeLost differs from killed in the second field alone, 10 to 9, so the fourth case shows that
  // one moving field is enough to restart the wait.
  const StallWatch::Progress a{1, 10, 0, 0}, killed{1, 10, 1, 1}, lifeLost{1, 9, 1, 1};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"still, one frame short", {{a, 0, false}, {a, 99, false}}},
      {"still for the limit", {{a, 0, false}, {a, 50, false}, {a, 100, true}}},
      {"a kill starts the wait over", {{a, 0, false}, {killed, 60, false}, {killed, 159, false}, {killed, 160, true}}},
      {"a lost life too", {{killed, 0, false}, {lifeLost, 99, false}, {lifeLost, 150, false}}},
      {"a new scene's frames start over", {{a, 500, false}, {a, 20, false}, {a, 119, false}, {a, 120, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new watch per case, so no wait carries over. The limit counts from the first frame of a
    // progress: seen at 60, it passes at 159 and stalls at 160.
    StallWatch w(100);
    for (const Step& s : c.steps) EXPECT_EQ(w.stalled(s.progress, s.frame), s.stalled) << s.frame;
  }
}

}  // namespace
