// The build panel's economy, the coin exchange, the support actions and the battle menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "BattleOps.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Visual.h"
#include "screens/ActEvents.h"
#include "shell/Amount.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"
#include "units/CoinMove.h"
#include "units/Gun.h"
#include "units/Tile.h"

namespace {

TEST(AmountTest, SumsStopAtZeroAndAtTheLargestStoredValue) {
  const int max = Amount::kMax;
  // 2147483600 + 330 lies beyond 2147483647, the largest 32-bit int, so it has to stop at kMax
  // instead of wrapping to a negative balance. The smallest int is there because its sign cannot
  // be turned without overflow.
  const struct {
    int have, gain, sum;
  } cases[] = {
      {100, 50, 150},         {max - 10, 10, max}, {max - 10, 11, max}, {max, max, max},
      {2147483600, 330, max}, {5, -5, 0},          {5, -10, 0},         {0, std::numeric_limits<int>::min(), 0}};
  for (const auto& c : cases) EXPECT_EQ(Amount::add(c.have, c.gain), c.sum) << c.have << " + " << c.gain;
}

class EconomyTest : public BattleFixture {
 protected:
  Tile& tile(int n) { return *object("Tile (" + std::to_string(n) + ")")->get<Tile>(); }
  // Puts a gun on a site the way a player does, so the battle needs the GP for it and a free pad
  // at that site. The item must be owned before setGunsAndSpecs(), which brings ownership into the
  // panel, and resetPanel() drops the pick so that the next tap does not build again.
  Gun& build(MissionController& m, const std::string& gun, int site) {
    ctx().shared().idata[gun] = true;
    op(m, "setGunsAndSpecs");
    op(m, "chooseGun", gun);
    tile(site).onTap();
    op(m, "resetPanel");
    return *tile(site).gun.get();
  }
  ActEvents& events() { return *object("ActEvents")->get<ActEvents>(); }
};

// A battle started on its own (--scene) reads the items before any load; the market that follows
// must still find the map empty, or it would never load the save's purchases.
TEST_F(EconomyTest, ABattleReadsTheItemsWithoutFillingAnUnloadedMap) {
  ctx().shared().idata.clear();
  enter(1, 1);
  // Looking an item up with [] on a map adds it when it is not there, so the battle's reads have
  // to do without that.
  EXPECT_TRUE(ctx().shared().idata.empty());
}

TEST_F(EconomyTest, AnExchangeChargesOnceAndCreditsAfterItsDelay) {
  PlayerRecord::Bank::setCoins(3000);
  MissionController& m = enter(1, 3, 300);
  op(m, "addCoin", 3);
  op(m, "addCoin", 3);
  // One charge of 2500, not two: the second call meets the running exchange and only raises the
  // toast.
  EXPECT_EQ(PlayerRecord::Bank::coins(), 500);
  EXPECT_EQ(text("s_coins"), "500 C ");
  ticks(1);
  EXPECT_EQ(text("txt"), "Still Processing");
  int coinsFlying = 0;
  for (auto* b : engine->scene().behaviours(false)) coinsFlying += dynamic_cast<CoinMove*>(b) != nullptr;
  EXPECT_EQ(coinsFlying, 12);
  ticks(60 * 3 - 10);
  EXPECT_EQ(m.session.gp, 300) << "not credited before the delay";
  // 1000 GP over twelve coins is 83 each with 4 left over. The label counts the coins as they
  // land, 300 + 12 * 83 = 1296, and gets the last 4 when the sum is credited. That comes between
  // this check at 171 ticks and the next at 191.
  EXPECT_EQ(text("s_gp"), "1296 GP") << "twelve coins of 83 each have landed";
  ticks(20);
  EXPECT_EQ(m.session.gp, 1300);
  EXPECT_EQ(text("s_gp"), "1300 GP");
  op(m, "addCoin", 1);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 100);
  // The exchange must be over first, or the next call would be refused as still processing and not
  // for want of coins.
  ticks(200);
  op(m, "addCoin", 1);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 100) << "not enough bank coins";
}

// After a reset no gun is picked, so a gun the GP cannot pay for is refused out loud again.
TEST_F(EconomyTest, AfterAResetAnUnaffordableGunIsToldSo) {
  MissionController& m = enter(1, 1, 300);
  ctx().shared().idata[GlobalData::TALOS] = true;
  op(m, "setGunsAndSpecs");
  op(m, "chooseGun", "TALOS");
  ASSERT_TRUE(m.session.choosing);
  op(m, "resetPanel");
  EXPECT_FALSE(m.session.choosing);
  // The earlier pick decides how the refusal sounds: while a gun is picked, a price refusal only
  // buzzes. The reset must therefore clear it for the toast to come back.
  m.session.gp = 50;
  op(m, "chooseGun", "TALOS");
  ticks(1);
  EXPECT_EQ(text("txt"), "Insufficient coins");
}

TEST_F(EconomyTest, AnExchangeOnTheLargestGpKeepsItAndItsLabel) {
  PlayerRecord::Bank::setCoins(500);
  // Exchange 1 pays 100 GP onto a sum 40 below the limit, so it stops at kMax and the other 60 are
  // lost.
  MissionController& m = enter(1, 3, Amount::kMax - 40);
  op(m, "addCoin", 1);
  ticks(60 * 4);
  EXPECT_EQ(m.session.gp, Amount::kMax);
  EXPECT_EQ(text("s_gp"), std::to_string(Amount::kMax) + " GP");
}

TEST_F(EconomyTest, TheCoinPanelOpensFromMissionThree) {
  for (auto [mission, opens] : {std::pair{2, false}, {3, true}}) {
    MissionController& m = enter(1, mission);
    // Mission 3 shows the panel on entry, so it is shut first; otherwise its being open would say
    // nothing about openCoinpanel().
    op(m, "closeCoinPanel");
    op(m, "openCoinpanel");
    EXPECT_EQ(flag("coinePanel", "f"), opens);
  }
}

TEST_F(EconomyTest, TheMegaRefillerPaysGunByGunWithTheGpLeft) {
  ctx().shared().refiller_loading_time = 5;
  ctx().shared().current_max = 2;
  MissionController& m = enter(1, 1, 2000);
  Gun& blob = build(m, GlobalData::BLOB, 105);
  Gun& bors = build(m, GlobalData::BORS, 106);
  blob.setOil(0.5f);
  bors.setOil(0.5f);
  // The refills cost 150 and 100. The first gun is passed over for want of 30 GP, and the round
  // goes on to the second, which leaves 120 - 100 = 20.
  m.session.gp = 120;
  op(m, "refillAll");
  EXPECT_FALSE(blob.updating) << "150 GP is more than is left";
  EXPECT_TRUE(bors.updating);
  EXPECT_EQ(m.session.gp, 20);
  // Enough for either gun, so the refusal that follows comes from the five seconds of loading and
  // not from the price.
  m.session.gp = 500;
  ticks(1);
  op(m, "refillAll");
  ticks(1);
  EXPECT_EQ(text("txt"), "Mega re-filler is still loading");
  ticks(60 * 5);
  EXPECT_FLOAT_EQ(m.hud.items[8]->fillAmount, 1.0f);
}

TEST_F(EconomyTest, SupportActionsAndBuildersRefuse) {
  ctx().shared().refiller_loading_time = PlayerRecord::Bank::kNotBought;
  ctx().shared().current_max = 1;
  MissionController& m = enter(1, 1);
  op(m, "refillAll");
  ticks(1);
  EXPECT_EQ(text("txt"), "You have to purchase this feature first");
  // A toast that comes while another shows is dropped, so the earlier one must be gone before the
  // next refusal can be read.
  ticks(200);
  ctx().shared().refiller_loading_time = 10;
  op(m, "refillAll");
  ticks(1);
  EXPECT_EQ(text("txt"), "This won't work with Sam");
  ticks(200);
  op(m, "setBuilder", 3);
  ticks(1);
  EXPECT_EQ(text("txt"), "You have to unlock this builder");
  EXPECT_EQ(m.session.sbuilder, 1);
  EXPECT_EQ(object("b2")->get<dl::Image>()->sprite, "builder_2_lock");
}

TEST_F(EconomyTest, HomeAndRestartWaitForThePauseMenuOrTheEnd) {
  MissionController& m = enter(1, 1);
  m.startMission();
  events().gotoHome();
  events().restart(false);
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::Act1);
  // A reload would make a new controller, so the same address is taken to show that both calls
  // were turned away.
  EXPECT_EQ(MissionController::in(engine->scene()), &m) << "nothing reloaded";
  events().menuHandle();
  EXPECT_TRUE(m.session.pause);
  EXPECT_TRUE(flag("pause_menu", "open"));
  events().menuHandle();
  EXPECT_FALSE(m.session.pause);
  m.session.life = 0;
  m.finMission();
  events().gotoHome();
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::MissionPick);
}

TEST_F(EconomyTest, SpeedBoxesTickOnlyTheChosenSpeed) {
  MissionController& m = enter(1, 1);
  auto sprite = [&](const char* box) { return object(box)->get<dl::Image>()->sprite; };
  events().changeSpeed(4);
  EXPECT_EQ(m.session.gspeed, 4);
  EXPECT_EQ(sprite("x4"), "tick");
  EXPECT_EQ(sprite("x1"), "untick");
  // There are boxes for 1, 2 and 4 only; 3 is accepted as a speed and leaves the three unticked.
  events().changeSpeed(3);
  EXPECT_EQ(m.session.gspeed, 3);
  for (const char* b : {"x1", "x2", "x4"}) EXPECT_EQ(sprite(b), "untick");
  events().changeAutoPlay();
  EXPECT_TRUE(m.session.autoPlay);
  EXPECT_EQ(sprite("at"), "tick");
}

TEST_F(EconomyTest, BattleMuteSurvivesIntoTheNextBattle) {
  MissionController& m = enter(1, 1);
  op(m, "onoffMusic");
  EXPECT_EQ(m.obj().get<dl::AudioPlayer>()->volume(), 0.0f);
  EXPECT_TRUE(PlayerRecord::Settings::ingmm());
  MissionController& n = enter(1, 2);
  EXPECT_EQ(n.obj().get<dl::AudioPlayer>()->volume(), 0.0f);
  EXPECT_FLOAT_EQ(n.hud.items[11]->color.r, 0.2f);
  op(n, "onoffMusic");
  EXPECT_FLOAT_EQ(n.obj().get<dl::AudioPlayer>()->volume(), PlayerRecord::Settings::mv());
}

}  // namespace

namespace {
TEST_F(EconomyTest, LeavingForTheMenuOrTheMapBringsTheTitleMusicBack) {
  PlayerRecord::Settings::setMv(0.7f);
  for (bool home : {false, true}) {
    SCOPED_TRACE(home ? "mission map" : "main menu");
    // Leaving for the map is refused while a battle runs unpaused, so the end is set by hand.
    enter(1, 1).session.finish = true;
    dl::AudioPlayer& title = engine->scene().create("title").add<dl::AudioPlayer>();
    ctx().shared().tmsc = &title;
    title.setVolume(0);
    if (home) events().gotoHome();
    else events().gotoMenu();
    EXPECT_FLOAT_EQ(title.volume(), 0.7f);
    // title belongs to the scene that is about to go, so the shared pointer must be cleared before
    // the ticks that make the switch, or it would point at a destroyed player.
    ctx().shared().tmsc = nullptr;
    ticks(2);  // let the switch happen before the next battle is entered
  }
}
}  // namespace

namespace {
TEST_F(EconomyTest, TheCoinPanelLabelFollowsTheGpOutsideAnExchange) {
  PlayerRecord::Bank::setCoins(500);
  MissionController& m = enter(1, 3, 300);
  m.session.gp = 777;
  ticks(1);
  EXPECT_EQ(text("s_gp"), "777 GP");
  op(m, "addCoin", 1);
  ticks(60);
  EXPECT_NE(text("s_gp"), "777 GP") << "the flying coins count the label up";
  ticks(180);
  EXPECT_EQ(text("s_gp"), "877 GP");
}
}  // namespace

namespace {

TEST_F(EconomyTest, PanelButtonsNotYetBoughtCarryALockBesideTheirDash) {
  struct Case {
    std::vector<std::string> owned;
    bool refiller;
    std::vector<int> open;  // the buttons without a lock
  };
  const std::vector<Case> cases = {
      {{GlobalData::TALOS}, false, {0}},
      {{GlobalData::TALOS, GlobalData::ZAT, GlobalData::GUNPAD, GlobalData::OILCOMPONENT}, true, {0, 3, 5, 7, 8}},
  };
  for (const Case& c : cases) {
    ctx().shared().idata.clear();
    for (const std::string& item : c.owned) ctx().shared().idata[item] = true;
    ctx().shared().refiller_loading_time = c.refiller ? 300 : PlayerRecord::Bank::kNotBought;
    ctx().shared().megabooster_loading_time = PlayerRecord::Bank::kNotBought;
    MissionController& m = enter(1, 1);
    op(m, "setGunsAndSpecs");
    ASSERT_EQ(m.hud.locks.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      const bool open = std::find(c.open.begin(), c.open.end(), i) != c.open.end();
      EXPECT_NE(m.hud.locks[static_cast<size_t>(i)]->activeSelf(), open) << "button " << i;
      // Ten buttons carry locks, but the price label is compared for the first eight alone; the
      // two support actions after them are checked by their lock.
      if (i < 8) {
        EXPECT_EQ(m.hud.gpr[static_cast<size_t>(i)]->text == "-", !open) << "button " << i;
      }
    }
  }
}

TEST_F(EconomyTest, StartDimsWhileAStartWouldBeRefused) {
  ctx().shared().idata[GlobalData::TALOS] = true;
  MissionController& m = enter(1, 1);
  auto lit = [&] { return m.hud.start_phase->color.r == 1.0f; };
  ASSERT_NE(m.hud.start_phase, nullptr);
  ticks(1);
  EXPECT_TRUE(lit()) << "before the first phase";
  m.startMission();
  ticks(1);
  EXPECT_FALSE(lit()) << "in the lead-in";
  ASSERT_TRUE(runUntil([&] { return m.session.ongoing; }, 120));
  EXPECT_FALSE(lit()) << "while the phase runs";
  ASSERT_TRUE(runUntil([&] { return !m.session.ongoing; }, 3000));  // the one scout walks through
  ticks(1);
  EXPECT_TRUE(lit()) << "between phases";
  // The mission is ended between phases, with none running or in its lead-in, so it is the end
  // itself that has to dim the button.
  m.session.life = 0;
  m.finMission();
  ticks(1);
  EXPECT_FALSE(lit()) << "after the end";
}

}  // namespace
