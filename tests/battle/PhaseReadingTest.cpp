#include <gtest/gtest.h>

#include "battle/PhaseReading.h"

namespace {

struct Case {
  const char* text;
  std::vector<PhaseReading::Group> groups;
  bool more;
};

// The texts the battle writes, with the shield word glued on ("(shielded)") or after a blank
// (" (shielded)", the first description), and names of two words.
TEST(PhaseReading, ReadsTheDescriptionsTheBattleWrites) {
  const Case cases[] = {
      {"1 SCOUT UNIT", {{1, "SCOUT", false}}, false},
      {"10 JEEP(shielded) UNITS 5 TANK UNITS and more", {{10, "JEEP", true}, {5, "TANK", false}}, true},
      {"20 SCOUT (shielded) UNITS 15 SKY FORTRESS UNITS", {{20, "SCOUT", true}, {15, "SKY FORTRESS", false}}, false},
      {"8 HEAVY TANK(shielded) UNITS", {{8, "HEAVY TANK", true}}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    const PhaseReading r = PhaseReading::parse(c.text);
    ASSERT_EQ(r.groups.size(), c.groups.size()) << c.text;
    for (size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(r.groups[i].count, c.groups[i].count) << c.text;
      EXPECT_EQ(r.groups[i].kind, c.groups[i].kind) << c.text;
      EXPECT_EQ(r.groups[i].shielded, c.groups[i].shielded) << c.text;
    }
    EXPECT_EQ(r.more, c.more) << c.text;
  }
}

}  // namespace
