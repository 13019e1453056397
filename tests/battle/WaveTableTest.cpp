/*
 * Pins the contents of the wave table and the behaviour of the reader that turns its text into
 * phases. Most tests ask for a mission's phases by mission and act, then compare entry counts,
 * kinds, gaps, powers and the two phase flags with expected values. The last two turn to the text
 * itself: the written table must report no problems, and a bad entry fed to the reader must be
 * dropped and named. The tests share no state, so they can run in any order.
 */
#include "battle/WaveTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dl::WaveEntry;
using dl::WavePhase;
using dl::WaveTable;

namespace {
// Kind numbers in the table's own order, which the label test below pins as well. Ground kinds
// come first and flyers start at FE1, so the tests tell them apart by comparison: up to E6 is
// ground, from FE1 on is air. A kind inserted in the middle would break those comparisons as well
// as the numbers.
constexpr int E1 = 0, E2 = 1, E3 = 2, E4 = 3, E5 = 4, E6 = 5, FE1 = 6, FE2 = 7, FE3 = 8, FE4 = 9;

int actOf(int mission) { return mission <= 12 ? 1 : 2; }

// Adds up units, not entries: in mission 21, phase 3 gives 5 (its other three entries have power
// 0) and phase 4 gives 8 + 10 = 18.
int shieldedUnits(int mission) {
  int n = 0;
  for (const WavePhase& p : WaveTable::phases(mission, actOf(mission)))
    for (const WaveEntry& e : p.entries)
      if (e.power != 0) n += e.count;
  return n;
}

// Uses EXPECT throughout, so one wrong entry shows all of its wrong fields at once. Failures are
// reported at these lines rather than at the caller's.
void expectEntry(const WaveEntry& e, int kind, int count, int gap, int power) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_EQ(e.count, count);
  EXPECT_EQ(e.gap, gap);
  EXPECT_EQ(e.power, power);
}
}  // namespace

TEST(WaveTable, EveryMissionHasItsPublishedUnitTotalAndPhaseCount) {
  // Indexed by mission - 1. Missions 23 and 24 are left out here; the closing-missions test holds
  // them to an order of size instead of exact totals.
  const int totals[] = {114, 85,  84,  92,  115, 134, 119, 138, 123, 117, 129,
                        138, 232, 338, 260, 319, 273, 222, 188, 202, 214, 166};
  for (int m = 1; m <= 22; ++m) {
    SCOPED_TRACE("mission " + std::to_string(m));
    const std::vector<WavePhase> phases = WaveTable::phases(m, actOf(m));
    EXPECT_EQ(static_cast<int>(phases.size()), m == 12 ? 12 : 10);
    int sum = 0;
    for (const WavePhase& p : phases)
      for (const WaveEntry& e : p.entries) sum += e.count;
    EXPECT_EQ(sum, totals[m - 1]);
    // The same total by the table's own count, which must agree with the sum over the phases just
    // made.
    EXPECT_EQ(WaveTable::unitCount(m, actOf(m)), totals[m - 1]);
  }
}

TEST(WaveTable, TheMenuDemoIsOneLongUnshieldedGroundPhaseInEitherAct) {
  // The counts add up to the 430 checked at the end: 50 + 40 + 30 + 20 + 50 + 40 + 100 + 100.
  const int counts[] = {50, 40, 30, 20, 50, 40, 100, 100};
  const int gaps[] = {1, 2, 1, 2, 1, 2, 1, 2};
  // Mission 0 is the one mission that answers to both acts; the others give phases only in their
  // own.
  for (int act : {1, 2}) {
    SCOPED_TRACE("act " + std::to_string(act));
    const std::vector<WavePhase> phases = WaveTable::phases(0, act);
    ASSERT_EQ(phases.size(), 1u);
    const WavePhase& p = phases[0];
    EXPECT_FALSE(p.air);
    EXPECT_FALSE(p.shielded);
    ASSERT_EQ(p.entries.size(), 8u);
    for (size_t i = 0; i < 8; ++i) expectEntry(p.entries[i], i % 2 ? E2 : E1, counts[i], gaps[i], 0);
    EXPECT_EQ(WaveTable::unitCount(0, act), 430);
  }
}

TEST(WaveTable, AMissionOutsideItsActOrOutsideTheTableHasNoPhases) {
  // Covers both sides of the act boundary (12 and 13), the first number past the table (25), a
  // negative mission, and acts 0 and 3. Each must come back empty with a count of 0.
  const std::pair<int, int> empty[] = {{1, 2},  {12, 2}, {13, 1}, {22, 1}, {23, 1}, {24, 1},
                                       {25, 2}, {25, 1}, {-1, 1}, {1, 0},  {13, 3}, {100, 2}};
  for (auto [mission, act] : empty) {
    SCOPED_TRACE("mission " + std::to_string(mission) + " act " + std::to_string(act));
    EXPECT_TRUE(WaveTable::phases(mission, act).empty());
    EXPECT_EQ(WaveTable::unitCount(mission, act), 0);
  }
}

TEST(WaveTable, ActOneIsGroundOnlyWithoutShieldsOrAirAndStartsWithASingleUnit) {
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE("mission " + std::to_string(m));
    for (const WavePhase& p : WaveTable::phases(m, 1)) {
      EXPECT_FALSE(p.air);
      EXPECT_FALSE(p.shielded);
      ASSERT_EQ(p.entries.size(), 1u);
      EXPECT_LE(p.entries[0].kind, E6);
      EXPECT_EQ(p.entries[0].power, 0);
    }
  }
  expectEntry(WaveTable::phases(1, 1)[0].entries[0], E1, 1, 2, 0);
  // Mission 12 ends with a lone E6 and then ten E1.
  const std::vector<WavePhase> m12 = WaveTable::phases(12, 1);
  // Indexes 10 and 11 are phases 11 and 12, which exist only because this mission has twelve
  // phases instead of ten.
  expectEntry(m12[10].entries[0], E6, 1, 1, 0);
  expectEntry(m12[11].entries[0], E1, 10, 1, 0);
}

TEST(WaveTable, IrregularActTwoPhasesAreKeptAsWritten) {
  const std::vector<WavePhase> m13 = WaveTable::phases(13, 2);
  // Thirty flyers with no air preview.
  ASSERT_EQ(m13[9].entries.size(), 1u);
  expectEntry(m13[9].entries[0], FE1, 30, 1, 0);
  // The air flag is not worked out from the kinds: this phase holds nothing but flyers and must
  // still say false.
  EXPECT_FALSE(m13[9].air);
  // E2 on both sides of an E1 entry.
  ASSERT_EQ(m13[2].entries.size(), 3u);
  // The two E2 entries must stay apart and in order. Merging them into one of 10 would leave two
  // entries and change the order in which units come.
  expectEntry(m13[2].entries[0], E2, 5, 1, 0);
  expectEntry(m13[2].entries[1], E1, 10, 1, 0);
  expectEntry(m13[2].entries[2], E2, 5, 1, 0);

  const WavePhase m21p3 = WaveTable::phases(21, 2)[2];
  ASSERT_EQ(m21p3.entries.size(), 4u);
  EXPECT_TRUE(m21p3.air);
  // One shielded entry out of four is enough to mark the whole phase.
  EXPECT_TRUE(m21p3.shielded);
  expectEntry(m21p3.entries[0], FE1, 5, 2, 1);
  expectEntry(m21p3.entries[1], FE2, 4, 2, 0);
  expectEntry(m21p3.entries[2], FE3, 3, 2, 0);
  expectEntry(m21p3.entries[3], FE4, 2, 3, 0);

  const WavePhase m21p4 = WaveTable::phases(21, 2)[3];
  ASSERT_EQ(m21p4.entries.size(), 3u);
  expectEntry(m21p4.entries[0], E4, 5, 2, 0);
  expectEntry(m21p4.entries[1], E2, 8, 2, 1);
  expectEntry(m21p4.entries[2], E3, 10, 2, 1);

  // Mission 21 phase 3 is the only four-entry phase of the written missions.
  for (int m = 13; m <= 22; ++m) {
    const std::vector<WavePhase> phases = WaveTable::phases(m, 2);
    for (size_t i = 0; i < phases.size(); ++i) {
      if (m == 21 && i == 2) continue;
      EXPECT_LE(phases[i].entries.size(), 3u) << "mission " << m << " phase " << i + 1;
    }
  }
}

TEST(WaveTable, ShieldsAndAirFlagsSitOnTheRightPhases) {
  struct Case {
    // The expected powers stand in entry order, one for each entry, so their number also fixes how
    // many entries the phase has.
    int mission, phase;  // phase from 1
    bool shielded, air;
    std::vector<int> powers;
  };
  const Case cases[] = {
      {13, 4, false, true, {0}},                                      // FE1x5/2 [air]
      {13, 6, false, false, {0, 0, 0}},                               // ground only
      {15, 6, false, true, {0, 0}},                                   // mixed ground and air
      {16, 1, true, false, {1}},                                      // first shields of the game
      {16, 2, true, false, {1, 0}},                                   // shielded entry before a plain one
      {17, 7, true, false, {0, 1}},                                   // plain entry before a shielded one
      {17, 9, true, true, {0, 0, 1}},   {19, 8, true, true, {1, 1}},  // shielded flyers
      {19, 10, true, false, {1, 0}},                                  // shielded E5 stays shielded
      {20, 10, true, false, {1}},       {22, 6, true, false, {1}},    // shielded E5
      {22, 9, true, false, {1, 1}},     {22, 10, true, true, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " phase " + std::to_string(c.phase));
    const std::vector<WavePhase> phases = WaveTable::phases(c.mission, 2);
    const WavePhase& p = phases[static_cast<size_t>(c.phase - 1)];
    EXPECT_EQ(p.shielded, c.shielded);
    EXPECT_EQ(p.air, c.air);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(p.entries.size(), c.powers.size());
    for (size_t i = 0; i < p.entries.size(); ++i) EXPECT_EQ(p.entries[i].power, c.powers[i]) << "entry " << i;
  }
  expectEntry(WaveTable::phases(19, 2)[9].entries[0], E5, 15, 2, 1);
  expectEntry(WaveTable::phases(22, 2)[5].entries[0], E5, 2, 3, 1);

  // Over all of act 2 a phase is shielded exactly when one of its entries is.
  for (int m = 13; m <= 24; ++m)
    for (const WavePhase& p : WaveTable::phases(m, 2)) {
      // Worked out afresh from the entries and compared both ways: a flag without a shielded entry
      // fails just as a shielded entry without the flag does.
      bool any = false;
      for (const WaveEntry& e : p.entries) any = any || e.power != 0;
      EXPECT_EQ(p.shielded, any) << "mission " << m;
    }
}

TEST(WaveTable, OurClosingMissionsAreWellFormedAndHarderThanMissionTwentyTwo) {
  for (int m : {23, 24}) {
    SCOPED_TRACE("mission " + std::to_string(m));
    const std::vector<WavePhase> phases = WaveTable::phases(m, 2);
    ASSERT_EQ(phases.size(), 10u);
    for (const WavePhase& p : phases) {
      ASSERT_FALSE(p.entries.empty());
      // Two or three entries at most keeps the next-phase text able to describe them.
      EXPECT_LE(p.entries.size(), 3u);
      bool flyers = false;
      for (const WaveEntry& e : p.entries) {
        EXPECT_GE(e.kind, 0);
        EXPECT_LT(e.kind, WaveTable::kKinds);
        EXPECT_GE(e.count, 1);
        EXPECT_GE(e.gap, 1);
        EXPECT_TRUE(e.power == 0 || e.power == 1);
        flyers = flyers || e.kind >= FE1;
      }
      // Stricter than for the earlier missions: here the flag must match the kinds, whereas
      // mission 13 phase 10 flies without it.
      EXPECT_EQ(p.air, flyers);
    }
  }
  // Strict steps with no totals fixed: mission 22 has 166 units, so 23 needs at least 167 and 24
  // at least one more than 23. The shielded units must climb in the same way, so retuning one
  // mission can break its neighbour's check.
  EXPECT_GT(WaveTable::unitCount(23, 2), WaveTable::unitCount(22, 2));
  EXPECT_GT(WaveTable::unitCount(24, 2), WaveTable::unitCount(23, 2));
  EXPECT_GT(shieldedUnits(23), shieldedUnits(22));
  EXPECT_GT(shieldedUnits(24), shieldedUnits(23));

  // Mission 24 closes on the boss: E6 with FE4 escort.
  const WavePhase last = WaveTable::phases(24, 2).back();
  // Searches the entries instead of indexing them, so their order in the last phase is free and a
  // third kind may join.
  bool boss = false, escort = false;
  for (const WaveEntry& e : last.entries) {
    boss = boss || e.kind == E6;
    escort = escort || e.kind == FE4;
  }
  EXPECT_TRUE(boss);
  EXPECT_TRUE(escort);
}

TEST(WaveTable, KindLabelsFollowTheTemplateOrder) {
  const char* labels[] = {"E1", "E2", "E3", "E4", "E5", "E6", "FE1", "FE2", "FE3", "FE4"};
  // The list above needs a label for each of the kKinds kinds, because the loop indexes it that
  // far.
  for (int k = 0; k < WaveTable::kKinds; ++k) EXPECT_STREQ(WaveTable::kindLabel(k), labels[k]);
  // Numbers just outside the range at either end give an empty string, not a null pointer.
  EXPECT_STREQ(WaveTable::kindLabel(-1), "");
  EXPECT_STREQ(WaveTable::kindLabel(10), "");
}

TEST(WaveTable, TheWrittenTableHasNothingToLeaveOut) { EXPECT_EQ(WaveTable::problems(), std::vector<std::string>()); }

// A typo in the table must never reach the battle as a throw: the entry goes, the line names it.
TEST(WaveTable, AnEntryThatCannotBeReadIsLeftOutAndNamed) {
  struct Case {
    const char* phase;
    // Zero means the phase itself goes too, not that it stays behind empty.
    int entriesKept;
    const char* problem;
  };
  // An entry reads as kind, x, count, slash, gap, so "E1x3/0" is refused for its gap of 0. Kind
  // names are case-sensitive, and each problem quotes the whole phase text, leading blanks
  // included.
  const Case cases[] = {
      {"E1x3/1 + E7x5/1", 1, R"(unknown kind "E7" in "E1x3/1 + E7x5/1")"},
      {"e1(sh)x3/1", 0, R"(unknown kind "e1" in "e1(sh)x3/1")"},
      {"E1x3/0 + E2x2/1", 1, R"(count and gap must be positive in "E1x3/0 + E2x2/1")"},
      {"E1xthree/1", 0, R"(bad number in "E1xthree/1")"},
      {"  [air]", 0, R"(empty phase in "  [air]")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    std::vector<std::string> problems;
    // A good phase goes first to show that a bad neighbour does not cost it its place: two phases
    // come back when the second keeps an entry, otherwise one.
    const std::vector<WavePhase> phases = WaveTable::read({"E2x1/1", c.phase}, &problems);
    ASSERT_EQ(phases.size(), c.entriesKept ? 2u : 1u);
    if (c.entriesKept) {
      EXPECT_EQ(phases[1].entries.size(), static_cast<size_t>(c.entriesKept));
    }
    // Exactly one line is expected, so a phase that loses its only entry, as "E1xthree/1" does, is
    // not reported a second time as empty.
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
  }
}
