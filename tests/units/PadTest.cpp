// Build pads, the option ring and their prices and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BattleFixture.h"
#include "BattleOps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Visual.h"
#include "platform/render/SpriteLibrary.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"
#include "units/Gun.h"
#include "units/SpriteClick.h"
#include "units/Tile.h"

namespace {

class PadTest : public BattleFixture {
 protected:
  MissionController* m = nullptr;
  void SetUp() override {
    BattleFixture::SetUp();
    ctx().shared().idata[GlobalData::GUNPAD] = true;
    ctx().shared().idata[GlobalData::BOOSTER] = true;
    ctx().shared().idata[GlobalData::OILCOMPONENT] = true;
    ctx().shared().idata[GlobalData::BORS] = true;
    ctx().shared().idata[GlobalData::TALOS] = true;
    m = &enter(1, 1, 1000);
  }
  Tile& tile(int n) { return *object("Tile (" + std::to_string(n) + ")")->get<Tile>(); }
  void pickGun(const std::string& name) { op(*m, "chooseGun", name); }
  void ring(int bid) { object("op" + std::to_string(bid))->get<SpriteClick>()->onTap(); }
};

TEST_F(PadTest, BuyingPadsInARowUntilTheGpRunsOut) {
  op(*m, "chooseSpec", 1);
  ASSERT_TRUE(m->session.spots_on);
  ASSERT_TRUE(tile(104).offered());
  ASSERT_TRUE(tile(107).offered());
  tile(104).onTap();
  EXPECT_EQ(m->session.gp, 0);
  EXPECT_TRUE(tile(104).hasPad());
  EXPECT_EQ(tile(104).pad->sprite, "pad");
  tile(107).onTap();
  EXPECT_EQ(m->session.gp, 0);
  EXPECT_FALSE(m->session.spots_on);
  EXPECT_FALSE(tile(107).pad->enabled) << "the refusal hides every remaining offer";
  tile(107).onTap();  // a hidden site that was offered buys nothing
  EXPECT_FALSE(tile(107).pad->enabled);
}

TEST_F(PadTest, BuildingTheSameGunUntilItIsUnaffordable) {
  m->session.gp = 250;
  pickGun("TALOS");
  ASSERT_TRUE(m->session.choosing);
  tile(105).onTap();
  tile(106).onTap();
  EXPECT_EQ(m->session.gp, 50);
  EXPECT_EQ(m->session.at_guns.size(), 2u);
  tile(108).onTap();
  EXPECT_EQ(m->session.at_guns.size(), 2u);
  ticks(1);
  EXPECT_EQ(text("txt"), "Insufficient coins");
  tile(104).onTap();  // a bare site takes no gun
  EXPECT_EQ(m->session.at_guns.size(), 2u);
}

TEST_F(PadTest, RingPricesForABors) {
  m->session.gp = 2000;
  m->session.sbuilder = 2;
  pickGun("BORS");
  tile(105).onTap();
  op(*m, "resetPanel");
  Gun& g = *tile(105).gun.get();
  EXPECT_EQ(m->session.gp, 1800);

  op(*m, "chooseSpec", 2);
  tile(105).onTap();
  EXPECT_EQ(m->session.gp, 1400) << "the booster costs twice the gun";
  ticks(301);
  EXPECT_TRUE(g.fit.b_at);
  op(*m, "chooseSpec", 3);
  tile(105).onTap();
  EXPECT_EQ(m->session.gp, 1200) << "the oil component costs the gun";
  ticks(301);
  EXPECT_TRUE(g.fit.oc1_at);
  EXPECT_FLOAT_EQ(g.fit.oil_cost, 0.0075f);
  op(*m, "resetPanel");

  g.setOil(1.0f);
  tile(105).onTap();  // opens the ring
  ring(2);
  EXPECT_EQ(m->session.gp, 1150) << "a refill costs a quarter";
  tile(105).onTap();
  ring(2);
  EXPECT_EQ(m->session.gp, 1150) << "no GP while the gun is still being updated";
  ticks(130);
  tile(105).onTap();
  ring(3);
  EXPECT_EQ(m->session.gp, 1050) << "a boost costs half";
  tile(105).onTap();
  ring(1);
  EXPECT_EQ(m->session.gp, 1150) << "selling pays half back";
  ticks(1);
  EXPECT_FALSE(tile(105).gun);
  EXPECT_TRUE(m->session.at_guns.empty());
}

namespace {
std::vector<std::string>& refillLog() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

// The refill option's debug lines mark its checks in the log as it passes them.
TEST_F(PadTest, ARefillIsChargedOnlyWhenTheTankIsNotFull) {
  struct Case {
    float oil;
    int charged;
    const char* toast;
  } cases[] = {{Gun::kFullTank, 0, "The tank is already full"}, {2.99f, 50, ""}, {0.5f, 50, ""}};
  m->session.sbuilder = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oil);
    engine->loadSceneNow(SID::Act1);
    ticks(1);
    m = MissionController::in(dl::Engine::get().scene());
    m->session.gp = 1000;
    pickGun("BORS");
    tile(105).onTap();
    op(*m, "resetPanel");
    Gun& g = *tile(105).gun.get();
    g.setOil(c.oil);
    tile(105).onTap();
    refillLog().clear();
    dl::setLogSink([](const std::string& line) {
      if (line.rfind("refill: ", 0) == 0) refillLog().push_back(line);
    });
    ring(2);
    dl::setLogSink([](const std::string&) {});
    const std::vector<std::string> checks = {"refill: the tank takes oil", "refill: the wallet pays",
                                             "refill: the gun is free"};
    EXPECT_EQ(refillLog(), c.charged ? checks : std::vector<std::string>{});
    EXPECT_EQ(m->session.gp, 800 - c.charged);
    EXPECT_EQ(g.updating, c.charged > 0) << "only a tank that takes oil gets a refill job";
    ticks(1);
    EXPECT_EQ(text("txt"), c.toast);
  }
}

TEST_F(PadTest, ComponentRefusals) {
  m->session.gp = 2000;
  pickGun("TALOS");
  tile(105).onTap();
  op(*m, "resetPanel");
  m->session.continuing = true;
  struct Case {
    int builder;
    bool attached;
  } cases[] = {{2, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builder);
    m->session.sbuilder = c.builder;
    op(*m, "chooseSpec", 2);
    tile(105).onTap();
    ticks(70);
    EXPECT_EQ(tile(105).gun->updating || tile(105).gun->fit.b_at, c.attached);
    EXPECT_EQ(m->session.booster_choose, c.attached) << "a refusal unpicks the component; a success keeps it";
  }
}

TEST_F(PadTest, SamTakesOneJobAndIsFreedWhenItsGunIsSold) {
  m->session.gp = 2000;
  m->session.sbuilder = 1;
  pickGun("TALOS");
  tile(105).onTap();
  tile(106).onTap();
  op(*m, "resetPanel");
  tile(105).gun->setOil(1.0f);
  tile(106).gun->setOil(1.0f);
  tile(105).onTap();
  ring(2);
  const int gp = m->session.gp;
  tile(106).onTap();
  ring(2);
  EXPECT_EQ(m->session.gp, gp) << "a job Sam cannot take is not charged";
  ticks(1);
  EXPECT_EQ(text("txt"), "Sam can do only one job at a time");
  tile(105).onTap();
  ring(1);  // sold mid-job
  ticks(1);
  EXPECT_FALSE(m->session.working);
  tile(106).onTap();
  ring(2);
  EXPECT_TRUE(tile(106).gun->updating);
}

TEST_F(PadTest, TheRingKeepsItsSideWhereItFitsAndClosesOnASecondTap) {
  m->session.gp = 2000;
  pickGun("TALOS");
  // Offsets of the ring from its site: the site's side (above from 104 on) where every option
  // fits, the other side under the HUD bar or over the panel, slid in off the screen's edges.
  struct Case {
    int site;
    float dx, dy;
  } cases[] = {{102, 0, -1}, {109, 0, 1}, {103, 0, 1}, {101, 0.08f, -1}, {110, -0.08f, 1}};
  for (const Case& c : cases) tile(c.site).onTap();
  op(*m, "resetPanel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    tile(c.site).onTap();
    const dl::Vec2 at = tile(c.site).obj().position();
    EXPECT_NEAR(m->stage.gun_options->position().x, at.x + c.dx, 1e-4);
    EXPECT_NEAR(m->stage.gun_options->position().y, at.y + c.dy, 1e-4);
    EXPECT_FLOAT_EQ(m->stage.range_circle->localScale.x, tile(c.site).gun->range);
  }
  tile(110).onTap();  // the ring stands there: a second tap closes it
  EXPECT_FLOAT_EQ(m->stage.gun_options->position().x, -200);
}

// Every site of both maps, with the coin panel open by itself: each option of the ring lies whole
// on screen and a tap anywhere on it reaches it, not a control of the canvas.
TEST_F(PadTest, EveryOptionOfEveryRingIsWhollyTappable) {
  for (int act : {1, 2}) {
    SCOPED_TRACE("act " + std::to_string(act));
    const int mission = act == 1 ? 3 : 13;
    PlayerRecord::Progress::setTutDone(mission);  // the briefing would stand over the map
    m = &enter(act, mission, 100000);
    ticks(30);
    ASSERT_TRUE(flag("coinePanel", "f"));
    op(*m, "chooseSpec", 1);
    for (Tile* t : m->stage.tiles)
      if (t->offered()) t->onTap();
    pickGun("TALOS");
    for (Tile* t : m->stage.tiles) t->onTap();
    op(*m, "resetPanel");
    ASSERT_EQ(m->session.at_guns.size(), 16u);
    for (Tile* t : m->stage.tiles) {
      SCOPED_TRACE(t->obj().name);
      t->onTap();
      ticks(20);
      for (int bid : {1, 2, 3}) {
        dl::GameObject& op = *object("op" + std::to_string(bid));
        dl::Vec2 tl, br;
        ASSERT_TRUE(engine->tapBox(op, tl, br));
        // A hundredth of a pixel past the edge is rounding (arm64 fuses multiply-adds), not a cut.
        const float e = 0.01f;
        EXPECT_TRUE(tl.x >= -e && tl.y >= -e && br.x <= dl::Engine::kWidth + e && br.y <= dl::Engine::kHeight + e)
            << "option " << bid << " spans " << tl.x << "," << tl.y << " to " << br.x << "," << br.y;
        for (dl::Vec2 p : {tl, br, dl::Vec2(tl.x, br.y), dl::Vec2(br.x, tl.y), (tl + br) * 0.5f}) {
          const dl::Vec2 inset{std::clamp(p.x, tl.x + 1, br.x - 1), std::clamp(p.y, tl.y + 1, br.y - 1)};
          EXPECT_EQ(engine->tapTarget(inset), &op) << "option " << bid << " at " << inset.x << "," << inset.y;
        }
      }
      t->onTap();
    }
  }
}

}  // namespace

namespace {

double lum(const uint8_t* p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0; }

// The share of a site's pixels that, laid over the map as the player sees them, change the
// brightness there by 0.15 or more.
double standsOut(const dl::SpriteRenderer& pad, const dl::RgbaImage& spr, const dl::RgbaImage& map) {
  const dl::Vec2 c = pad.obj().position(), size = pad.drawSize();
  int seen = 0;
  for (int y = 0; y < spr.h; ++y)
    for (int x = 0; x < spr.w; ++x) {
      const float wx = c.x + ((x + 0.5f) / spr.w - 0.5f) * size.x, wy = c.y - ((y + 0.5f) / spr.h - 0.5f) * size.y;
      const int mx = std::clamp(static_cast<int>((wx + 6.4f) / 12.8f * map.w), 0, map.w - 1);
      const int my = std::clamp(static_cast<int>((3.6f - wy) / 7.2f * map.h), 0, map.h - 1);
      const uint8_t* under = &map.px[4 * (static_cast<size_t>(my) * map.w + mx)];
      const uint8_t* p = &spr.px[4 * (static_cast<size_t>(y) * spr.w + x)];
      if (std::abs(lum(p) - lum(under)) * p[3] / 255.0 * pad.color.a >= 0.15) ++seen;
    }
  return static_cast<double>(seen) / (spr.w * spr.h);
}

// Offered sites are drawn faint by design; a good part of each must still show, by day and by night.
TEST_F(PadTest, OfferedSitesStandOutFromTheGround) {
  for (int act : {1, 2}) {
    SCOPED_TRACE("act " + std::to_string(act));
    m = &enter(act, act == 1 ? 1 : 13, 1000);
    op(*m, "chooseSpec", 1);
    const dl::RgbaImage* map = engine->sprites().find(object("map")->get<dl::SpriteRenderer>()->sprite);
    ASSERT_NE(map, nullptr);
    int offered = 0;
    for (Tile* t : m->stage.tiles) {
      if (!t->offered()) continue;
      ++offered;
      const dl::RgbaImage* spr = engine->sprites().find(t->pad->sprite);
      ASSERT_NE(spr, nullptr);
      EXPECT_GE(standsOut(*t->pad, *spr, *map), 0.25) << t->obj().name;
    }
    EXPECT_EQ(offered, 8);
  }
}

}  // namespace
