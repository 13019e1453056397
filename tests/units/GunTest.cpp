// Guns, bullets and jelly: the catalogue, set-up from saved levels, targeting, firing, fuel, boosts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BattleFixture.h"
#include "platform/core/ParticleEffect.h"
#include "shell/PlayerRecord.h"
#include "units/Bullet.h"
#include "units/Enemy.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/Jeller.h"
#include "units/ProBar.h"
#include "units/Tile.h"

namespace {

// The tables read the running engine's catalogue.
class GunCatalogue : public GameFixture {};

TEST_F(GunCatalogue, TablesHoldTheirLevelsAndTheIrregularPrices) {
  struct Case {
    // The last four columns are table lengths; prices for range and strength must match their
    // tables in length, since one level indexes both.
    int gid;
    size_t ranges, damage, speeds, rates;
  } cases[] = {{0, 5, 7, 6, 7}, {1, 5, 7, 6, 7}, {2, 5, 8, 6, 7}, {3, 5, 7, 6, 7}, {4, 5, 1, 6, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gid);
    const GunUpdateDetails t(c.gid);
    EXPECT_EQ(t.ranges.size(), c.ranges);
    EXPECT_EQ(t.range_prices.size(), c.ranges);
    EXPECT_EQ(t.strengths.size(), c.damage);
    EXPECT_EQ(t.strength_prices.size(), c.damage);
    EXPECT_EQ(t.speeds.size(), c.speeds);
    EXPECT_EQ(t.rates.size(), c.rates);
  }
  const GunUpdateDetails zat(3), blob(4), solo(2), none(7);
  EXPECT_EQ(zat.strength_prices[5], 14000);
  EXPECT_EQ(zat.rate_prices, zat.strength_prices);
  EXPECT_EQ(zat.speed_prices[0], 15000);
  EXPECT_EQ(zat.speed_prices[1], 6000);
  EXPECT_EQ(blob.speed_prices[4], 20000);
  // This gun deals no damage, so its strength table is a single free entry and not an empty one.
  EXPECT_EQ(blob.strengths, std::vector<float>{0.0f});
  EXPECT_EQ(blob.strength_prices, std::vector<int>{0});
  EXPECT_FLOAT_EQ(solo.strengths.back(), GunUpdateDetails::m_strength);
  EXPECT_FLOAT_EQ(zat.ranges.back(), GunUpdateDetails::m_range);
  EXPECT_FLOAT_EQ(zat.speeds.back(), GunUpdateDetails::m_speed);
  // An id without a gun gives empty tables, so callers have to check the size before they index.
  EXPECT_TRUE(none.ranges.empty() && none.rates.empty());
  // Names and ids must round-trip for ids 0 to 4. Outside them, the lookups answer -1 and an empty
  // name.
  for (int g = 0; g < 5; ++g) EXPECT_EQ(GunUpdateDetails::idOf(GunUpdateDetails::nameOf(g)), g);
  EXPECT_EQ(GunUpdateDetails::idOf("OIL COMPONENT"), -1);
  EXPECT_EQ(GunUpdateDetails::nameOf(5), "");
}

class GunTest : public BattleFixture {
 protected:
  MissionController* m = nullptr;

  void SetUp() override {
    BattleFixture::SetUp();
    m = &enter(1, 1, 5000);
  }
  Tile& tile(int n) { return *object("Tile (" + std::to_string(n) + ")")->get<Tile>(); }
  // Sets the pick directly instead of going through the panel, then taps the site. The site must
  // already have a pad and no gun, so a second gun in one test needs another number.
  Gun& build(int gid, int site = 105) {
    m->session.pick = gid;
    m->session.choosing = true;
    tile(site).onTap();
    ticks(1);
    Gun* g = tile(site).gun.get();
    EXPECT_NE(g, nullptr);
    return *g;
  }
  // A unit that stands still where it is put.
  Enemy& unit(int kind, dl::Vec2 at, float health = 1000) {
    // A new unit goes to the end of the list, which is how it is found here. The tick comes before
    // the overrides, so whatever the unit's first frame sets is replaced by the values given.
    m->spawn(kind, false);
    Enemy& e = *m->stage.cen.back().get();
    ticks(1);
    e.movespeed = 0;
    e.health = health;
    e.fhealth = static_cast<int>(health);
    e.obj().setPosition(at);
    return e;
  }
  // Returns the frame numbers at which the shot count changed. It gives up after 2000 ticks, so
  // the list can be shorter than asked and callers must check its size.
  std::vector<int> shotFrames(Gun& g, int shots) {
    std::vector<int> at;
    int seen = g.shotsFired();
    for (int i = 0; i < 2000 && static_cast<int>(at.size()) < shots; ++i) {
      ticks(1);
      if (g.shotsFired() != seen) at.push_back(static_cast<int>(engine->frameCount())), seen = g.shotsFired();
    }
    return at;
  }
};

TEST_F(GunTest, SavedLevelsBecomeTheLiveStats) {
  // The levels are stored before the gun is built, because building is what turns them into stats.
  PlayerRecord::Bank::setGunLevel(0, "damage", 2);
  PlayerRecord::Bank::setGunLevel(0, "rate", 0);
  // Levels the table lacks read as its nearest end, as the upgrade screen reads them.
  PlayerRecord::Bank::setGunLevel(0, "speed", 99);
  PlayerRecord::Bank::setGunLevel(0, "range", -5);
  Gun& g = build(0);
  EXPECT_FLOAT_EQ(g.pow, 1.9f);
  EXPECT_EQ(g.rate, 42);
  EXPECT_FLOAT_EQ(g.range, static_cast<float>(g.base.f_range));
  EXPECT_FLOAT_EQ(g.speed, GunUpdateDetails(0).speeds.back());
  // The base copies matter as much as the live stats: the end of a boost and a refill restore from
  // them.
  EXPECT_FLOAT_EQ(g.base.o_pow, 1.9f);
  EXPECT_EQ(g.base.o_rate, 42);
}

TEST_F(GunTest, TheFiringPeriodShrinksWithSpeedDownToThirtyFrames) {
  PlayerRecord::Bank::setGunLevel(0, "rate", 0);  // rate 42
  Gun& g = build(0);
  unit(0, g.obj().position() + dl::Vec2{1, 0});
  // Speed 2 gives 46 frames, slightly more than half of 88. A quarter of 88 would be 22, so at
  // speed 4 the floor of 30 decides.
  for (auto [speed, period] : {std::pair{1, 88}, {2, 46}, {4, 30}}) {
    SCOPED_TRACE(speed);
    m->session.gspeed = speed;
    auto at = shotFrames(g, 3);
    ASSERT_EQ(at.size(), 3u);
    // Measured between the second and third shots, so the wait before the first one plays no part.
    EXPECT_EQ(at[2] - at[1], period);
  }
}

TEST_F(GunTest, ABoostDoublesUpToRateOneHundredTwentyAndEndsAfterItsFrames) {
  Gun& g = build(1);
  g.fit.b_at = true;
  // Live and base rate are set together, since the boost ends by going back to the base. Doubling
  // 65 would give 130, so this value reaches the cap of 120, while the damage doubles in full.
  g.rate = g.base.o_rate = 65;
  g.startBoosting();
  ticks(1);
  EXPECT_EQ(g.rate, 120);
  EXPECT_FLOAT_EQ(g.pow, g.base.o_pow * 2);
  ticks(static_cast<int>(g.fit.max_b_time) + 2);
  EXPECT_EQ(g.fit.boost_time, 0);
  EXPECT_EQ(g.rate, 65);
  EXPECT_FLOAT_EQ(g.pow, g.base.o_pow);
}

TEST_F(GunTest, LowFuelDuringABoostKeepsTheReducedStatsUntilARefill) {
  Gun& g = build(1);
  g.rate = g.base.o_rate = 90;
  g.startBoosting();
  unit(0, g.obj().position() + dl::Vec2{1, 0});
  // Half a shot's cost above 1, so a single shot leaves the tank half a cost below 1.
  g.setOil(1.0f + g.fit.oil_cost / 2);  // the next shot runs it low
  ASSERT_TRUE(runUntil([&] { return g.lowFuel(); }, 300));
  const float reduced = g.pow;
  EXPECT_LT(reduced, g.base.o_pow * 2);
  ASSERT_TRUE(runUntil([&] { return g.fit.boost_time == 0; }, 1000));
  // Two more frames let the end of the boost take effect before the damage is read.
  ticks(2);
  EXPECT_FLOAT_EQ(g.pow, reduced) << "a boost that ends on low fuel leaves the reduced stats";
  Gun::ReFill().execute(g);
  EXPECT_FLOAT_EQ(g.pow, g.base.o_pow);
  EXPECT_FALSE(g.lowFuel());
}

TEST_F(GunTest, AFullTankOfTheOilComponentRunsLowAtShot267AndDryAt401) {
  Gun& g = build(0);
  g.fit.oil_cost = 0.0075f;
  g.rate = g.base.o_rate = 100;
  m->session.gspeed = 4;
  // The target must outlast some 400 shots. A health of 1e9 still fits the int that holds the full
  // health.
  unit(0, g.obj().position() + dl::Vec2{1, 0}, 1e9f);
  Gun::ReFill().execute(g);
  int lowAt = 0;
  // At the shortest period of 30 frames, 401 shots take 12030 frames, so the limit of 20000 leaves
  // room and still ends the loop if firing stops.
  for (int i = 0; i < 20000 && g.oil() > 0; ++i) {
    ticks(1);
    if (!lowAt && g.lowFuel()) lowAt = g.shotsFired();
  }
  // At 0.0075 a shot, 267 shots burn 2.0025 and 401 burn 3.0075.
  EXPECT_EQ(lowAt, 267);
  EXPECT_EQ(g.shotsFired(), 401);
  ticks(2);
  EXPECT_TRUE(g.parts.br && g.parts.br->isPlaying()) << "a dry gun smokes";
}

TEST_F(GunTest, TargetsTheFurthestAlongInRangeAndOnlyWhatItCanHit) {
  Gun& g = build(0);
  const dl::Vec2 at = g.obj().position();
  Enemy& near = unit(0, at + dl::Vec2{0.5f, 0});
  Enemy& ahead = unit(0, at + dl::Vec2{1, 0});
  Enemy& later = unit(0, at + dl::Vec2{1.5f, 0});
  Enemy& flyer = unit(6, at + dl::Vec2{0.2f, 0});
  // The progress keys are set after the last unit is placed, because each placement runs a frame
  // and walking rewrites them. No frame may run between here and the picks below.
  near.cpos = 2;
  ahead.cpos = 5;
  later.cpos = 5;
  flyer.cpos = 9;
  EXPECT_EQ(g.pickTarget(), &later) << "equal progress: the later unit";
  later.obj().setPosition(at + dl::Vec2{g.range, 0});
  EXPECT_EQ(g.pickTarget(), &ahead) << "exactly at range is out of range";
  ahead.health = 0;
  EXPECT_EQ(g.pickTarget(), &near);

  Gun& jelly = build(4, 106);
  Enemy& held = unit(1, jelly.obj().position() + dl::Vec2{0.3f, 0});
  held.cpos = 8;
  flyer.cpos = 9;  // walking frames rewrite the progress key
  EXPECT_EQ(jelly.pickTarget(), &flyer) << "the jelly gun hits flyers too";
  flyer.hitjell = true;
  EXPECT_EQ(jelly.pickTarget(), &held);
  held.hitjell = true;
  // Units from the first half may also stand within this gun's reach, so the check is just that a
  // jellied unit is passed over.
  EXPECT_NE(jelly.pickTarget(), &held);
}

TEST_F(GunTest, EachTargetingFiresAtItsOwnUnitInReachAndPassesOverWhatItCannotHit) {
  Gun& g = build(0);
  const dl::Vec2 at = g.obj().position();
  Enemy& ahead = unit(0, at + dl::Vec2{1.2f, 0}, 50);
  Enemy& tough = unit(0, at + dl::Vec2{0, 1.0f}, 900);
  Enemy& near = unit(0, at + dl::Vec2{0.4f, 0}, 300);
  Enemy& behind = unit(0, at + dl::Vec2{0, -1.5f}, 100);
  Enemy& far = unit(0, at + dl::Vec2{g.range + 0.5f, 0}, 5000);  // strongest, furthest, out of reach
  Enemy& flyer = unit(6, at + dl::Vec2{0.1f, 0}, 8000);          // nearest and strongest, not hittable
  // Each expected unit wins in exactly one mode: ahead has the highest key in reach (9), behind
  // the lowest (2), tough the most health (900) and near the least distance (0.4). The two decoys
  // would win if reach or flying were ignored.
  far.cpos = 12, flyer.cpos = 11, ahead.cpos = 9, tough.cpos = 7, near.cpos = 5, behind.cpos = 2;
  const std::vector<std::pair<Targeting::Mode, Enemy*>> cases = {{Targeting::Mode::First, &ahead},
                                                                 {Targeting::Mode::Last, &behind},
                                                                 {Targeting::Mode::Strongest, &tough},
                                                                 {Targeting::Mode::Closest, &near}};
  for (const auto& [mode, want] : cases) {
    SCOPED_TRACE(Targeting::name(mode));
    g.targeting = mode;
    EXPECT_EQ(g.pickTarget(), want);
  }
}

// What every unit read in search order gives; the search itself passes over legs out of reach.
Enemy* firstInReach(MissionController& m, const Gun& g) {
  // Returning the first match equals the gun's pick only under First targeting, so the guns
  // compared must stay in that mode. The list has to be sorted furthest along first.
  for (Enemy* e : m.targets().units) {
    if (e->obj().destroyed() || e->health <= 0 || (e->air ? !g.air : !g.ground) || (g.jellgun && e->hitjell)) continue;
    const dl::Vec2 d = e->obj().position() - g.obj().position();
    // Strictly less, as in the gun's own search: a unit exactly at range is out.
    if (std::sqrt(d.x * d.x + d.y * d.y) < g.range) return e;
  }
  return nullptr;
}

TEST_F(GunTest, PicksWhatReadingEveryUnitPicksWhileTheFieldWalks) {
  std::vector<Gun*> guns;
  const int sites[] = {101, 103, 105, 106, 108, 110};
  for (size_t i = 0; i < std::size(sites); ++i) guns.push_back(&build(static_cast<int>(i % 5), sites[i]));
  // A fixed seed makes every run draw the same units and moves, so a failing tick can be
  // reproduced.
  std::mt19937 rng{11};
  for (int i = 0; i < 50; ++i) {
    m->spawn(static_cast<int>(rng() % 7), false);
    Enemy* e = m->stage.cen.back().get();
    // High enough for the units to survive the guns' fire, which goes on throughout the test.
    e->health = e->fhealth = 1000000;
    e->movespeed = static_cast<float>(rng() % 4) * 0.4f;
  }
  int picked = 0;
  for (int t = 0; t < 1500; ++t) {
    ticks(1);
    if (t % 40 == 0 && !m->stage.cen.empty()) {
      // Set down elsewhere, a unit is off its leg until the next sort knows it.
      Enemy* e = m->stage.cen[rng() % m->stage.cen.size()].get();
      const Gun* g = guns[rng() % guns.size()];
      if (e) e->obj().setPosition(g->obj().position() + dl::Vec2{0.5f, 0});
      // Lets the sort take in the new position before the picks are compared.
      ticks(1);
    }
    for (Gun* g : guns) {
      Enemy* want = firstInReach(*m, *g);
      ASSERT_EQ(g->pickTarget(), want) << "tick " << t << ", gun " << g->gid;
      picked += want != nullptr;
    }
  }
  // Guards against an empty pass: if nothing ever came into reach, both sides would be null and
  // agree on every tick.
  EXPECT_GT(picked, 0);
}

TEST_F(GunTest, HitsSetTheBarToTheTruncatedPercentage) {
  struct Case {
    float pow, health;
    int fhealth;
    // Damage beyond the remaining health stops at 0, as with 3 against 2. One damage on 3 leaves 2
    // of 3, or 66.7 percent, which the bar shows as 66.
    float bar, left;
  } cases[] = {{3.0f, 2.0f, 10, 0, 0}, {2.5f, 10, 10, 75, 7.5f}, {1.0f, 3.0f, 3, 66, 2.0f}};
  Gun& g = build(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    Enemy& e = unit(0, g.obj().position() + dl::Vec2{2.5f, 0}, c.health);
    e.fhealth = c.fhealth;
    g.pow = c.pow;
    const int shots = g.shotsFired();
    ASSERT_TRUE(runUntil([&] { return g.shotsFired() > shots; }, 400));
    // The bullet in flight keeps the damage it was fired with, so zeroing the gun now makes later
    // shots harmless and leaves one hit to measure.
    g.pow = 0;
    ASSERT_TRUE(runUntil([&] { return e.health < c.health; }, 200));
    EXPECT_FLOAT_EQ(e.health, c.left);
    EXPECT_FLOAT_EQ(m->stage.hbar[static_cast<size_t>(e.eid)]->prog, c.bar);
    // Kills the unit and gives the game two frames to deal with it, so the next case's unit is the
    // one fired at.
    e.health = 0;
    ticks(2);
  }
}

TEST_F(GunTest, JellyHalvesTheSpeedForTwoHundredFramesEvenAtSpeedFour) {
  Gun& g = build(4);
  Enemy& e = unit(0, g.obj().position() + dl::Vec2{1, 0});
  // The slowed speed derives from this original value and not from the current one, which the
  // helper set to 0: half of 2 is 1.
  e.org_movespeed = 2.0f;
  m->session.gspeed = 4;
  ASSERT_TRUE(runUntil([&] { return e.hitjell; }, 400));
  EXPECT_FLOAT_EQ(e.movespeed, 1.0f);
  g.range = 0;  // no further shots
  // Together with the three frames below, this brackets the 200th. If game speed shortened the
  // effect, it would be over after 50 frames at speed 4.
  ticks(199);
  EXPECT_FLOAT_EQ(e.movespeed, 1.0f);
  ticks(3);
  EXPECT_FALSE(e.hitjell);
  EXPECT_FLOAT_EQ(e.movespeed, 2.0f);
}

TEST_F(GunTest, PausingFreezesShotsButJobsRunOn) {
  m->session.sbuilder = 2;
  Gun& g = build(0);
  unit(0, g.obj().position() + dl::Vec2{1, 0});
  g.refill();
  m->session.pause = true;
  // Read after the pause is set, so shots fired while building and refilling began do not count.
  const int shots = g.shotsFired();
  ticks(130);
  EXPECT_EQ(g.shotsFired(), shots);
  EXPECT_FALSE(g.updating) << "the refill finished while paused";
}

}  // namespace
