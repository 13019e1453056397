// The advice rules against the game's own catalogue: what got through and what the player owns
// and can afford pick the line, and the prices it names are the market's.
#include "battle/Advice.h"

#include <gtest/gtest.h>

#include "shell/Catalogue.h"

namespace {

using Buy = Advice::Buy;

// lostAt is on the same 0 to 100 scale as the uncovered stretches; -1 stands for a unit no gun
// ever had in range.
LeakReport::Through unit(const char* kind, bool air, int count, int lostAt) { return {kind, air, count, lostAt}; }

// The common starting point: a loss in phase 3 with TALOS the only gun owned. Phase 3 keeps a case
// clear of the first-phase advice unless it sets phase to 1 itself.
Advice::Facts lost(std::vector<LeakReport::Through> through, std::vector<LeakReport::Stretch> gaps = {}) {
  Advice::Facts f;
  f.leaks.phase = 3;
  f.leaks.through = std::move(through);
  f.leaks.uncovered = std::move(gaps);
  f.phase = 3;
  f.owned = {"TALOS"};
  return f;
}

TEST(AdviceTest, TheLineFollowsWhatHappenedAndWhatThePlayerHas) {
  static const Catalogue c = Catalogue::load(DUSTLINE_TEST_ASSETS "/catalogue.json");
  // Read from the catalogue so a price change there does not break the cases. Both guns must exist
  // in it, as the results are dereferenced at once. The 800, 2500 and 35000 in the expected lines
  // are literals and have to be kept in step by hand.
  const int zat = c.gun("ZAT")->marketPrice, bors = c.gun("BORS")->marketPrice;
  int startGpPrice = 0;
  for (const auto& ft : c.features())
    if (ft.key == "INITIAL GP") startGpPrice = ft.marketPrices[0];
  struct Case {
    const char* name;
    Advice::Facts facts;
    std::string line;
    Buy buy;
  };
  // Takes the facts by value, so a case can alter flyers or raiders without touching the copy the
  // other cases start from.
  auto with = [](Advice::Facts f, auto change) {
    change(f);
    return f;
  };
  const Advice::Facts flyers = lost({unit("DRONE", true, 4, 70)});
  // Lost at 40, so the stretch from 10 to 20 was already behind them; the next runs from 55 to 65,
  // and its middle gives the 60 % in the expected line.
  const Advice::Facts raiders = lost({unit("RAIDER", false, 3, 40)}, {{false, 10, 20}, {false, 55, 65}});
  // A line carries the price in brackets only when the bank falls short; coins equal to the price
  // count as enough. A win with all 10 lives gets no advice unless the next mission needs a gun,
  // while a win with 9 is still told what got through.
  const Case cases[] = {
      {"a win with every life: nothing", with(raiders, [](auto& f) { f.won = true, f.lives = 10; }), "", Buy::Nothing},
      {"flyers and no air gun, the bank short", flyers,
       "Flyers got through: the ZAT air gun is in the market (" + std::to_string(zat) + " coins)", Buy::Item},
      {"flyers and no air gun, the bank pays", with(flyers, [&](auto& f) { f.coins = zat; }),
       "Flyers got through: the ZAT air gun is in the market", Buy::Item},
      {"flyers met by an owned air gun: the route is short of guns",
       with(flyers, [](auto& f) { f.owned.push_back("ZAT"); }), "Drones got through: build more guns on the air route",
       Buy::Nothing},
      {"lost in the first phase",
       with(lost({unit("SCOUT", false, 10, 90)}), [&](auto& f) { f.phase = 1, f.coins = startGpPrice; }),
       "Buy 800 starting GP in the market: the first phase needs more guns", Buy::StartGp},
      {"lost in the first phase with 800 already",
       with(lost({unit("SCOUT", false, 10, 90)}), [](auto& f) { f.phase = 1, f.startGp = 800; }),
       "Buy 2500 starting GP in the market: the first phase needs more guns (35000 coins)", Buy::StartGp},
      {"the stretch they crossed uncovered, after the last gun lost them", raiders,
       "Raiders got through the uncovered stretch at 60 %: build a gun there", Buy::Nothing},
      {"never in range: the first gap", lost({unit("HEAVY TANK", false, 2, -1)}, {{false, 0, 30}, {true, 0, 100}}),
       "Heavy tanks got through the uncovered stretch at 15 %: build a gun there", Buy::Nothing},
      {"covered route, a ground gun the bank pays for",
       with(lost({unit("TANK", false, 2, 80)}), [&](auto& f) { f.coins = bors; }),
       "Tanks got through: BORS is in the market", Buy::Item},
      {"covered route, guns owned, an upgrade the bank pays for",
       with(lost({unit("TANK", false, 2, 80)}),
            [](auto& f) {
              f.owned = {"TALOS", "BORS", "SOLO"};
              // The cheapest upgrade does not win: with 700 coins the one at 600 is expected,
              // although those at 500 and 100 are affordable too. Index 3 is the ZAT, as the next
              // case shows, and it is not owned here.
              f.coins = 700, f.builtMost = 0, f.upgrades = {{0, "speed", 600}, {1, "damage", 500}, {3, "range", 100}};
            }),
       "Upgrade TALOS speed", Buy::Upgrade},
      {"flyers through, the air gun's upgrade the bank pays for",
       with(flyers,
            [](auto& f) {
              f.owned.push_back("ZAT");
              // Both upgrades are within the bank, the second exactly, but the units that got
              // through fly, so the ZAT's is expected over the cheaper TALOS one listed first.
              f.coins = 700, f.builtMost = 0, f.upgrades = {{0, "speed", 600}, {3, "range", 700}};
            }),
       "Upgrade ZAT range", Buy::Upgrade},
      {"the stretch comes after what the bank pays for",
       with(raiders,
            [](auto& f) {
              // The same raiders without this affordable upgrade get the line about the stretch at
              // 60 %, so an upgrade at 650 out of 700 coins goes ahead of it.
              f.coins = 700, f.upgrades = {{0, "rate", 650}};
            }),
       "Upgrade TALOS rate", Buy::Upgrade},
      {"a win with lives lost and nothing affordable",
       with(lost({unit("SKY FORTRESS", true, 1, 95)}),
            [](auto& f) { f.won = true, f.lives = 9, f.owned.push_back("ZAT"); }),
       "Sky fortresses got through: build more guns on the air route", Buy::Nothing},
      {"a loss with nothing through", lost({}), "Build guns before you press START", Buy::Nothing},
      {"no gun anywhere on the route", lost({unit("SCOUT", false, 10, -1)}, {{false, 0, 100}}),
       "No gun reached the scouts: build guns beside their route", Buy::Nothing},
      {"a win with every life before a shut night",
       with(raiders,
            [&](auto& f) { f.won = true, f.lives = 10, f.nextMission = 13, f.nextNeeds = "ZAT", f.coins = zat; }),
       "Mission 13 needs the ZAT anti-air gun: it is in the market", Buy::Item},
      {"a loss before a shut night: the battle's own advice",
       with(raiders, [](auto& f) { f.nextMission = 13, f.nextNeeds = "ZAT"; }),
       "Raiders got through the uncovered stretch at 60 %: build a gun there", Buy::Nothing},
  };
  for (const Case& k : cases) {
    // Names the case in a failure message, as all of them share the two checks below.
    SCOPED_TRACE(k.name);
    const Advice::Tip t = Advice::tip(k.facts, c);
    EXPECT_EQ(t.line, k.line);
    EXPECT_EQ(t.buy, k.buy);
  }
}

TEST(AdviceTest, TheNamedPurchaseCarriesTheMarketPrice) {
  static const Catalogue c = Catalogue::load(DUSTLINE_TEST_ASSETS "/catalogue.json");
  Advice::Facts f = lost({unit("BOMBER", true, 2, 50)});
  // Has to stay at or above the ZAT's catalogue price, or the tip would no longer be affordable.
  f.coins = 1'000'000;
  const Advice::Tip t = Advice::tip(f, c);
  EXPECT_EQ(t.item, "ZAT");
  EXPECT_EQ(t.price, c.gun("ZAT")->marketPrice);
  EXPECT_TRUE(t.affordable);
}

}  // namespace
