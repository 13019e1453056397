// Build pads, the option ring and their prices and refusals.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "platform/Visual.h"
#include "units/Gun.h"
#include "units/SpriteClick.h"
#include "units/Tile.h"

namespace {

// Each test plays on a freshly loaded first mission with 1000 GP and drives it through taps, so
// prices show up as differences in `gp`.
class PadTest : public BattleFixture {
 protected:
  MissionController* m = nullptr;
  void SetUp() override {
    BattleFixture::SetUp();
    // The item map is static and outlives the engine, so the purchases are set here before the
    // scene loads and cleared again in TearDown.
    GlobalData::idata[GlobalData::GUNPAD] = true;
    GlobalData::idata[GlobalData::BOOSTER] = true;
    GlobalData::idata[GlobalData::OILCOMPONENT] = true;
    GlobalData::idata[GlobalData::BORS] = true;
    GlobalData::idata[GlobalData::TALOS] = true;
    // The controller belongs to the loaded scene: a test that loads the scene again must fetch `m`
    // anew.
    m = &enter(1, 1, 1000);
  }
  void TearDown() override {
    GlobalData::idata.clear();
    BattleFixture::TearDown();
  }
  // Dereferences the lookup directly, so `n` must be a tile of the loaded scene.
  Tile& tile(int n) { return *object("Tile (" + std::to_string(n) + ")")->get<Tile>(); }
  void pickGun(const std::string& name) { m->chooseGun(name); }
  // In these tests option 1 sells the gun, 2 refills it and 3 boosts it.
  void ring(int bid) { object("op" + std::to_string(bid))->get<SpriteClick>()->onTap(); }
};

TEST_F(PadTest, BuyingPadsInARowUntilTheGpRunsOut) {
  m->chooseSpec(1);
  ASSERT_TRUE(m->spots_on);
  ASSERT_TRUE(tile(104).offered());
  ASSERT_TRUE(tile(107).offered());
  // The pad takes the whole 1000 GP, which leaves the next tap nothing to pay with.
  tile(104).onTap();
  EXPECT_EQ(m->gp, 0);
  EXPECT_TRUE(tile(104).hasPad());
  EXPECT_EQ(tile(104).pad->sprite, "pad");
  tile(107).onTap();
  EXPECT_EQ(m->gp, 0);
  EXPECT_FALSE(m->spots_on);
  EXPECT_FALSE(tile(107).pad->enabled) << "the refusal hides every remaining offer";
  tile(107).onTap();  // a hidden site that was offered buys nothing
  EXPECT_FALSE(tile(107).pad->enabled);
}

TEST_F(PadTest, BuildingTheSameGunUntilItIsUnaffordable) {
  // At 100 GP a gun, 250 pays for two and leaves 50, so the third tap is refused.
  m->gp = 250;
  pickGun("TALOS");
  ASSERT_TRUE(m->choosing);
  tile(105).onTap();
  tile(106).onTap();
  EXPECT_EQ(m->gp, 50);
  EXPECT_EQ(m->at_guns.size(), 2u);
  tile(108).onTap();
  EXPECT_EQ(m->at_guns.size(), 2u);
  ticks(1);
  EXPECT_EQ(text("txt"), "Insufficient coins");
  tile(104).onTap();  // a bare site takes no gun
  EXPECT_EQ(m->at_guns.size(), 2u);
}

TEST_F(PadTest, RingPricesForABors) {
  m->gp = 2000;
  m->sbuilder = 2;
  pickGun("BORS");
  tile(105).onTap();
  // Drops the picked gun; while a pick is active, a tap on a site tries to build instead of
  // opening the ring.
  m->resetPanel();
  Gun& g = *tile(105).gun.get();
  EXPECT_EQ(m->gp, 1800);

  // A BORS costs 200, so the expected steps are 400 for the booster, 200 for the oil component, 50
  // for a refill and 100 for a boost.
  m->chooseSpec(2);
  tile(105).onTap();
  EXPECT_EQ(m->gp, 1400) << "the booster costs twice the gun";
  // 301 ticks of 1/60 s are just over five seconds, enough for the component to be attached.
  ticks(301);
  EXPECT_TRUE(g.b_at);
  m->chooseSpec(3);
  tile(105).onTap();
  EXPECT_EQ(m->gp, 1200) << "the oil component costs the gun";
  ticks(301);
  EXPECT_TRUE(g.oc1_at);
  EXPECT_FLOAT_EQ(g.oil_cost, 0.0075f);
  m->resetPanel();

  g.setOil(1.0f);
  tile(105).onTap();  // opens the ring
  ring(2);
  EXPECT_EQ(m->gp, 1150) << "a refill costs a quarter";
  tile(105).onTap();
  ring(2);
  EXPECT_EQ(m->gp, 1150) << "no GP while the gun is still being updated";
  // Lets the refill job end, since a gun that is being updated takes no other paid job.
  ticks(130);
  tile(105).onTap();
  ring(3);
  EXPECT_EQ(m->gp, 1050) << "a boost costs half";
  tile(105).onTap();
  ring(1);
  // Half of the 200 GP gun price comes back; the booster and oil component add nothing to it.
  EXPECT_EQ(m->gp, 1150) << "selling pays half back";
  // The gun is gone after this tick, so `g` must not be used below.
  ticks(1);
  EXPECT_FALSE(tile(105).gun);
  EXPECT_TRUE(m->at_guns.empty());
}

TEST_F(PadTest, ARefillIsChargedOnlyWhenTheTankIsNotFull) {
  // After the gun, 800 of the 1000 GP are left. A tank at 2.99 pays the same 50 as one at 0.5,
  // because the price does not depend on the missing oil.
  struct Case {
    float oil;
    int charged;
    const char* toast;
  } cases[] = {{Gun::kFullTank, 0, "The tank is already full"}, {2.99f, 50, ""}, {0.5f, 50, ""}};
  m->sbuilder = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oil);
    engine->loadSceneNow(SID::Act1);
    ticks(1);
    m = MissionController::g;
    m->gp = 1000;
    pickGun("BORS");
    tile(105).onTap();
    m->resetPanel();
    Gun& g = *tile(105).gun.get();
    g.setOil(c.oil);
    tile(105).onTap();
    ring(2);
    EXPECT_EQ(m->gp, 800 - c.charged);
    EXPECT_EQ(g.updating, c.charged > 0) << "only a tank that takes oil gets a refill job";
    ticks(1);
    EXPECT_EQ(text("txt"), c.toast);
  }
}

TEST_F(PadTest, ComponentRefusals) {
  m->gp = 2000;
  pickGun("TALOS");
  tile(105).onTap();
  m->resetPanel();
  m->continuing = true;
  struct Case {
    int builder;
    bool attached;
  } cases[] = {{2, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builder);
    m->sbuilder = c.builder;
    m->chooseSpec(2);
    tile(105).onTap();
    ticks(70);
    // Either flag counts as attached, so the check holds whether the job is still running or
    // already done.
    EXPECT_EQ(tile(105).gun->updating || tile(105).gun->b_at, c.attached);
    EXPECT_EQ(m->booster_choose, c.attached) << "a refusal unpicks the component; a success keeps it";
  }
}

TEST_F(PadTest, SamTakesOneJobAndIsFreedWhenItsGunIsSold) {
  m->gp = 2000;
  m->sbuilder = 1;
  pickGun("TALOS");
  tile(105).onTap();
  tile(106).onTap();
  m->resetPanel();
  tile(105).gun->setOil(1.0f);
  tile(106).gun->setOil(1.0f);
  tile(105).onTap();
  ring(2);
  // Taken after the first refill is paid, so any difference below could only come from the second
  // gun.
  const int gp = m->gp;
  tile(106).onTap();
  ring(2);
  EXPECT_EQ(m->gp, gp) << "a job Sam cannot take is not charged";
  ticks(1);
  EXPECT_EQ(text("txt"), "Sam can do only one job at a time");
  tile(105).onTap();
  ring(1);  // sold mid-job
  // The sale frees Sam by the next tick, and the same refill that was refused before is then
  // accepted.
  ticks(1);
  EXPECT_FALSE(m->working);
  tile(106).onTap();
  ring(2);
  EXPECT_TRUE(tile(106).gun->updating);
}

TEST_F(PadTest, TheRingOpensAboveSitesFrom104AndClosesOnASecondTap) {
  m->gp = 2000;
  pickGun("TALOS");
  tile(103).onTap();
  tile(109).onTap();
  m->resetPanel();
  tile(103).onTap();
  // The ring sits one unit below site 103 but one unit above site 109.
  EXPECT_FLOAT_EQ(m->gun_options->position().y, tile(103).obj().position().y - 1);
  tile(109).onTap();
  EXPECT_FLOAT_EQ(m->gun_options->position().y, tile(109).obj().position().y + 1);
  EXPECT_FLOAT_EQ(m->range_circle->localScale.x, tile(109).gun->range);
  tile(109).onTap();
  // A closed ring is parked off to the side at x = -200.
  EXPECT_FLOAT_EQ(m->gun_options->position().x, -200);
}

}  // namespace
