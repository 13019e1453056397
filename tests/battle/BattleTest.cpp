// The battle controller, the scheduler and the mission end, run on the real battle scenes.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "BattleOps.h"
#include "FakeServices.h"
#include "battle/MissionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/store/PrefsStore.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "units/Enemy.h"
#include "units/ProBar.h"

namespace {

class BattleTest : public BattleFixture {
 protected:
  // This hides the fixture's own enter() and fixes the GP at 500; a case that needs another sum
  // calls BattleFixture::enter() by its full name, as the result box case does.
  MissionController& enter(int act, int mission) { return BattleFixture::enter(act, mission, 500); }
  // Every unit of the running phase dies where it stands.
  void killAll(MissionController& m) {
    // A place in the list may hold no unit any more, so each is checked. Setting the health does
    // nothing by itself: the death is dealt with on the ticks that follow, which the caller must
    // run.
    for (auto& e : m.stage.cen)
      if (Enemy* en = e.get()) en->health = 0;
  }
};

TEST_F(BattleTest, SetUpShowsTheHeaderAndTheFirstPhaseAndWaits) {
  struct Case {
    int act, mission;
    const char* header;
    const char* next;
  } cases[] = {
      {1, 1, "PHASE 1/10", "1 SCOUT UNIT"},
      {1, 12, "PHASE 1/12", "10 TANK UNITS"},
      {2, 13, "PHASE 1/10", "10 SCOUT UNITS 2 RAIDER UNITS"},
      {2, 16, "PHASE 1/10", "5 SCOUT (shielded) UNITS"},
      {2, 1, "PHASE 0/0", ""},  // a mission of the other act: nothing to describe
      {1, 13, "PHASE 0/0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    MissionController& m = enter(c.act, c.mission);
    EXPECT_EQ(text("level_display"), c.header);
    EXPECT_EQ(text("next"), c.next);
    EXPECT_EQ(text("act"), c.act == 1 ? "KALAHARI DAY TIME" : "KALAHARI NIGHT TIME");
    EXPECT_EQ(text("mission"), "Mission #" + std::to_string(c.mission));
    EXPECT_EQ(m.session.gp, 500);
    EXPECT_EQ(m.session.delay, 60);
    EXPECT_FALSE(m.session.ongoing);
    // The lead-in of 60 ticks and the first delay of 60 make 120, by which time a started phase
    // would have its first unit out.
    ticks(120);
    EXPECT_TRUE(m.stage.cen.empty()) << "nothing spawns before the player starts a phase";
  }
}

TEST_F(BattleTest, AnEmptyPhaseListRefusesTheStart) {
  MissionController& m = enter(2, 5);
  m.startMission();
  ticks(200);
  // level counts the phases begun, so it must stay at 0: mission 5 belongs to the other act, and
  // its phase list here is empty.
  EXPECT_EQ(m.session.level, 0);
  EXPECT_FALSE(m.session.continuing);
  EXPECT_TRUE(m.session.cq.empty());
  EXPECT_EQ(text("level_display"), "PHASE 0/0");
}

TEST_F(BattleTest, TheQueueFollowsTheTimetable) {
  MissionController& m = enter(2, 13);
  m.startMission();
  ASSERT_EQ(m.session.cq.size(), 12u);
  EXPECT_EQ(m.session.phase_e_count, 12);
  // Ten scouts come one delay of 60 apart, at 60 to 600. The change of entry costs two delays, so
  // the first raider is due at 720, and the second one delay later at 780.
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(m.session.cq[j].name, "initE1");
    EXPECT_EQ(m.session.cq[j].due, 60 * (j + 1));
  }
  EXPECT_EQ(m.session.cq[10].name, "initE2");
  EXPECT_EQ(m.session.cq[10].due, 720);
  EXPECT_EQ(m.session.cq[11].due, 780);
  EXPECT_EQ(text("level_display"), "PHASE 1/10");
  EXPECT_EQ(text("next"), "NEXT : 15 SCOUT UNITS 5 RAIDER UNITS");
  // continuing is set by the start itself, ongoing only when the 60 ticks of lead-in are over.
  // Counted from the start, the first unit therefore appears on tick 60 + 60 = 120.
  EXPECT_TRUE(m.session.continuing);

  // The clock starts a second after the start; the first unit is due 60 ticks later.
  ticks(59);
  EXPECT_FALSE(m.session.ongoing);
  ticks(1);
  EXPECT_TRUE(m.session.ongoing);
  ticks(59);
  EXPECT_TRUE(m.stage.cen.empty());
  ticks(1);
  EXPECT_EQ(m.stage.cen.size(), 1u);
}

// A queue entry whose spawner is missing used to hold its phase open without a word.
TEST_F(BattleTest, AnEntryWithNoSpawnerIsReported) {
  MissionController& m = enter(1, 9);
  m.startMission();
  ASSERT_FALSE(m.session.cq.empty());
  m.session.cq[0].name = "initE3x";
  // Lead-in plus due time: this runs up to the very tick on which the renamed entry is released
  // and its spawner looked up.
  ticks(60 + m.session.cq[0].due);
  EXPECT_EQ(takeBrokenLinks(), std::vector<std::string>{"MissionController has no spawner initE3x"});
}

TEST_F(BattleTest, SpeedFourReleasesAGapOfOneEveryFifteenTicks) {
  MissionController& m = enter(1, 1);
  // level is the index of the phase that the next start takes, and the start raises it by one: 3
  // picks the fourth phase.
  m.session.level = 3;  // mission 1 phase 4: seven scouts one spawn delay apart
  m.startMission();
  m.session.gspeed = 4;
  ASSERT_TRUE(runUntil([&] { return m.stage.cen.size() == 1; }, 200));
  // Time is taken between two releases, so the lead-in and the first due time do not matter. A gap
  // of one delay is 60 steps of the clock, and at speed four these pass in 60 / 4 = 15 frames.
  const long first = engine->frameCount();
  ASSERT_TRUE(runUntil([&] { return m.stage.cen.size() == 2; }, 200));
  EXPECT_EQ(engine->frameCount() - first, 15);
}

TEST_F(BattleTest, AStartDuringTheLeadInOrARunningPhaseIsRefused) {
  MissionController& m = enter(1, 1);
  m.startMission();
  ticks(30);
  m.startMission();  // still in the lead-in second
  EXPECT_EQ(m.session.level, 1);
  EXPECT_EQ(m.session.phase_e_count, 1);
  ASSERT_EQ(m.session.cq.size(), 1u);
  // 30 + 40 = 70 ticks: past the lead-in, which ends at 60, but before the first unit at 120, so
  // the queue still holds its one entry. A start that was let through would show as level 2.
  ticks(40);
  ASSERT_TRUE(m.session.ongoing);
  m.startMission();
  EXPECT_EQ(m.session.level, 1);
  EXPECT_EQ(m.session.cq.size(), 1u);
}

TEST_F(BattleTest, PhaseDescriptionsNameTwoEntriesAtMost) {
  MissionController& m = enter(2, 21);
  std::string out;
  BattleSession::describePhase(out, m.session.ml[0], "(shielded)");
  EXPECT_EQ(out, "8 HEAVY TANK UNITS");
  out.clear();
  BattleSession::describePhase(out, m.session.ml[2], "(shielded)");
  EXPECT_EQ(out, "") << "four entries: nothing";
  out.clear();
  BattleSession::describePhase(out, m.session.ml[3], "(shielded)");
  EXPECT_EQ(out, "5 TANK UNITS 8 RAIDER(shielded) UNITS and more");
  // The start raises level to 2, so the text is about ml[2], the phase of four entries. Its
  // description is empty and only the prefix is left; after the last phase, by contrast, the
  // prefix goes too.
  m.session.level = 1;
  m.startMission();
  EXPECT_EQ(text("next"), "NEXT : ");
}

TEST_F(BattleTest, TheLastPhaseLeavesNoNextText) {
  MissionController& m = enter(1, 1);
  m.session.level = 9;
  m.startMission();
  EXPECT_EQ(text("level_display"), "PHASE 10/10");
  EXPECT_EQ(text("next"), "");
}

// A shielded night unit takes the guns tenfold and pays its kind's shielded reward; a plain one
// of the same kind pays the plain reward.
TEST_F(BattleTest, AKilledNightUnitPaysTheRewardOfItsShield) {
  struct Case {
    int mission;
    bool shielded;
  } cases[] = {{13, false}, {16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    MissionController& m = enter(2, c.mission);
    m.startMission();
    ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 300));
    const Enemy* tmpl = engine->scene().findTemplate("SCOUT")->get<Enemy>();
    // Without a real difference between the two rewards, a unit paid by the wrong one would still
    // pass.
    ASSERT_GT(tmpl->svlu, tmpl->vlu);
    const int reward = c.shielded ? tmpl->svlu : tmpl->vlu;
    const int gp = m.session.gp;
    m.stage.cen[0]->health = 0;
    ticks(2);
    EXPECT_EQ(m.session.gp, gp + reward);
    EXPECT_EQ(m.session.bat_score, reward);
  }
}

TEST_F(BattleTest, ShieldedUnitsOfActTwoGetTwentyTimesTheHealthAndAnEvenBar) {
  MissionController& m = enter(2, 16);
  m.startMission();
  ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 300));
  ticks(1);
  Enemy* e = m.stage.cen[0].get();
  ASSERT_NE(e, nullptr);
  const Enemy* tmpl = engine->scene().findTemplate("SCOUT")->get<Enemy>();
  EXPECT_FLOAT_EQ(e->health, tmpl->health * 20);
  EXPECT_EQ(e->fhealth, tmpl->fhealth * 20);
  ProBar* bar = m.stage.hbar[0].get();
  ASSERT_NE(bar, nullptr);
  // The unit's fhealth is already twenty times the template's, and the division by 20 takes that
  // out again, so the shield does not stretch the bar. A template value of 10 gives 200, and 200 *
  // 0.2 / 20 = 2, the same as 10 * 0.2.
  EXPECT_FLOAT_EQ(bar->obj().localScale.x, e->fhealth * 0.2f / 20);
  EXPECT_FLOAT_EQ(bar->obj().localScale.y, 0.5f);
}

TEST_F(BattleTest, AUnitThatGetsThroughCostsALifeAndCountsLikeAKill) {
  MissionController& m = enter(1, 1);
  m.session.life = 3;
  m.startMission();
  ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 300));
  m.session.gspeed = 50;  // crosses the map in a few ticks
  const int vlu = m.stage.cen[0]->vlu;
  ASSERT_TRUE(runUntil([&] { return m.session.dcount == 1; }, 300));
  EXPECT_EQ(m.session.life, 2);
  EXPECT_EQ(text("left"), "2 LIFES LEFT");
  // The unit pays its value though no gun stopped it; what sets it apart from a kill here is the
  // life it costs.
  EXPECT_EQ(m.session.gp, 500 + vlu);
  EXPECT_EQ(m.session.bat_score, vlu);
  EXPECT_EQ(m.session.bat_ekill, 1);
  EXPECT_FALSE(m.session.ongoing) << "the only unit of the phase is gone";
  EXPECT_FALSE(m.session.continuing);
  EXPECT_FALSE(m.session.finish);
  ticks(10);
  EXPECT_EQ(m.session.dcount, 1) << "counted once";
}

TEST_F(BattleTest, AutoPlayStartsTheNextPhaseWhenOneDrains) {
  MissionController& m = enter(1, 1);
  m.session.autoPlay = true;
  m.startMission();
  ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 300));
  killAll(m);
  ticks(2);
  EXPECT_EQ(m.session.level, 2);
  EXPECT_EQ(text("level_display"), "PHASE 2/10");
  EXPECT_EQ(m.session.phase_e_count, 3);
}

TEST_F(BattleTest, PausingFreezesTheClockAndTheUnits) {
  MissionController& m = enter(1, 1);
  m.startMission();
  ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 300));
  ticks(30);
  m.session.pause = true;
  const int clock = m.session.q_sec;
  const dl::Vec2 at = m.stage.cen[0]->obj().position();
  ticks(60);
  EXPECT_EQ(m.session.q_sec, clock);
  EXPECT_EQ(m.stage.cen[0]->obj().position().x, at.x);
  EXPECT_EQ(m.stage.cen[0]->obj().position().y, at.y);
  m.session.pause = false;
  ticks(1);
  // Despite its name q_sec counts ticks, one each at normal speed, and it goes on from the value
  // at which the pause held it.
  EXPECT_EQ(m.session.q_sec, clock + 1);
}

TEST_F(BattleTest, SecondToastIsDropped) {
  MissionController& m = enter(1, 1);
  m.showToast("Insufficient coins", 1);
  ticks(2);
  m.showToast("Something else", 1);
  EXPECT_EQ(text("txt"), "Insufficient coins");
  // One second of showing and the fade both fit into these three, so the next toast meets an empty
  // screen. Until then a new one is thrown away, not queued.
  ticks(60 * 3);
  EXPECT_FALSE(engine->scene().find("txt", true)) << "the toast is gone after fading out";
  m.showToast("Something else", 1);
  ticks(1);
  EXPECT_EQ(text("txt"), "Something else");
}

TEST_F(BattleTest, TheCoinPanelShowsFromMissionThreeOrWithFourHundredCoins) {
  struct Case {
    int mission, coins;
    bool shown;
  } cases[] = {{3, 100, true}, {2, 400, true}, {2, 399, false}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission * 1000 + c.coins);
    // The coins must be in the record before the battle is entered, since the panel is set up on
    // entry. 399 and 400 mark the border for mission 2, while mission 3 shows the panel with only
    // 100.
    PlayerRecord::Bank::setCoins(c.coins);
    enter(1, c.mission);
    EXPECT_EQ(flag("coinePanel", "f"), c.shown);
    EXPECT_EQ(text("s_coins"), std::to_string(c.coins) + " C ");
  }
}

TEST_F(BattleTest, MutedBattleMusicStaysSilent) {
  PlayerRecord::Settings::setIngmm(true);
  MissionController& m = enter(1, 1);
  EXPECT_EQ(m.obj().get<dl::AudioPlayer>()->volume(), 0.0f);
  PlayerRecord::Settings::setIngmm(false);
  PlayerRecord::Settings::setMv(0.3f);
  MissionController& n = enter(1, 1);
  EXPECT_FLOAT_EQ(n.obj().get<dl::AudioPlayer>()->volume(), 0.3f);
}

// --- the mission end ---------------------------------------------------------------------------

TEST_F(BattleTest, AWinGradesByLivesAndPays) {
  // Three stars and a raised prog come only with exactly ten lives: twelve fall to one star. A
  // star is worth 350 here, paid by this win alone: four lives after an earlier three stars still
  // earn 350, while the saved grade stays at 3.
  struct Case {
    int life, previous, stars, saved, earned;
    bool progRaised;
  } cases[] = {
      {10, 0, 3, 3, 1050, true}, {9, 0, 2, 2, 700, false}, {5, 1, 2, 2, 700, false},
      {4, 0, 1, 1, 350, false},  {4, 3, 1, 3, 350, false}, {12, 0, 1, 1, 350, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("life " + std::to_string(c.life) + " previous " + std::to_string(c.previous));
    // The record outlives a battle, so it is wiped for each case; otherwise the stars and coins of
    // the previous one would count.
    PlayerRecord::wipe();
    PlayerRecord::Progress::setProg(5);
    PlayerRecord::Bank::setCoins(100);
    if (c.previous) PlayerRecord::Progress::setMissionStars(5, c.previous);
    MissionController& m = enter(1, 5);
    m.session.life = c.life;
    m.finMission();
    EXPECT_TRUE(m.session.finish);
    EXPECT_EQ(PlayerRecord::Progress::missionStars(5), c.saved);
    EXPECT_EQ(PlayerRecord::Bank::coins(), 100 + c.earned);
    EXPECT_EQ(PlayerRecord::Progress::progAtMissionEnd(), c.progRaised ? 6 : 5);
    EXPECT_EQ(text("xp"), "EARNING " + std::to_string(c.earned));
    EXPECT_EQ(engine->scene().find("ribbon", false)->get<dl::Image>()->sprite, "ribbon");
    EXPECT_TRUE(flag("finbox", "fin"));

    // The result box plays its stars at ticks 20, 40 and 60 and types from tick 32.
    ticks(19);
    EXPECT_FALSE(flag("s1", "fin"));
    ticks(1);
    EXPECT_TRUE(flag("soldier", "fin"));
    EXPECT_TRUE(flag("s1", "fin"));
    ticks(12);
    EXPECT_EQ(text("msg").size(), 1u);
    // 19 + 1 + 12 + 28 = 60 ticks. The second star is due at tick 40, and the third, checked at
    // 80, is due at 60, so each is looked at 20 ticks after its time.
    ticks(28);
    // The animation goes by the lives, not the grade: twelve lives show two stars of one.
    EXPECT_EQ(flag("s2", "fin"), c.life >= 5);
    ticks(20);
    EXPECT_EQ(flag("s3", "fin"), c.life == 10);
    ticks(200);
    const std::string full = c.stars == 3   ? "Excellent work unit! Great job! Let's face to the next one"
                             : c.stars == 2 ? "OK unit! that will do Prepare for the next one"
                                            : "That was a close one soldiers! Careful next time";
    EXPECT_EQ(text("msg"), full);
  }
}

TEST_F(BattleTest, AWinThatLeavesTheNextMissionLockedSaysHowToOpenIt) {
  const std::string hint = "Win with all 10 lives to open the next mission";
  // The next mission opens when the mission at the edge of progress is won with ten lives. With
  // prog 5, mission 5 won on nine lives leaves mission 6 locked and earns the hint; with prog 8
  // mission 6 is open already.
  struct Case {
    int act, mission, prog, life;
    bool hinted;
  } cases[] = {
      {1, 5, 5, 9, true},    {1, 5, 5, 1, true}, {1, 5, 5, 10, false},  // ten lives open it
      {1, 5, 8, 4, false},                                              // a replay: open already
      {1, 5, 5, 0, false},                                              // a loss says nothing of it
      {1, 12, 12, 7, true},                                             // the night's first mission
      {2, 24, 24, 7, false},                                            // no mission after the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " prog " + std::to_string(c.prog) + " life " +
                 std::to_string(c.life));
    PlayerRecord::wipe();
    PlayerRecord::Progress::setProg(c.prog);
    MissionController& m = enter(c.act, c.mission);
    m.session.life = c.life;
    m.finMission();
    // The battle's advice, if any, follows on a line of its own.
    const std::string head = c.hinted ? hint : "";
    // The advice is taken from the result rather than spelled out, so this holds for whatever the
    // battle gives. The line break belongs there only when both parts exist: a lone hint or a lone
    // advice has none.
    EXPECT_EQ(text("fin_hint"), head + (!head.empty() && !m.result.advice.empty() ? "\n" : "") + m.result.advice);
  }
}

TEST_F(BattleTest, ALossSavesNothingAndShowsTheFailure) {
  PlayerRecord::Progress::setProg(20);
  MissionController& m = enter(2, 20);
  m.session.life = 0;
  m.session.bat_score = 50000;
  m.finMission();
  EXPECT_EQ(text("xp"), "NO EARNING");
  EXPECT_EQ(text("fin_b_title"), "MISSION FAIL");
  EXPECT_EQ(engine->scene().find("sld_img", false)->get<dl::Image>()->sprite, "s_surrender");
  EXPECT_EQ(engine->scene().find("ribbon", false)->get<dl::Image>()->sprite, "ribbon_fail");
  // Asks whether the keys exist at all, since a saved zero could read the same as nothing saved.
  EXPECT_FALSE(PlayerRecord::has(PlayerRecord::Bank::COINS));
  EXPECT_FALSE(PlayerRecord::has(PlayerRecord::Progress::missionKey(20)));
  EXPECT_EQ(PlayerRecord::Progress::progAtMissionEnd(), 20);
  ticks(80);
  EXPECT_TRUE(flag("soldier", "fin"));
  EXPECT_FALSE(flag("s1", "fin"));
  EXPECT_EQ(text("msg").rfind("We lost", 0), 0u) << "the message still types";
}

// While the result box shows, the battle behind it is still: nothing stays picked in the panel,
// and a tap on any control of the HUD or the panel meets the box instead, won or lost.
TEST_F(BattleTest, TheResultBoxTakesEveryTapWhileItShows) {
  ctx().shared().idata[GlobalData::TALOS] = true;
  ctx().shared().idata[GlobalData::GUNPAD] = true;
  for (int life : {10, 0}) {
    SCOPED_TRACE("life " + std::to_string(life));
    MissionController& m = BattleFixture::enter(1, 3, 2000);
    op(m, "chooseGun", "TALOS");
    op(m, "openBuilderPanel");
    // The pick must be seen first, or finding it gone after the end would prove nothing.
    ASSERT_TRUE(flag("g_select[0]", "f"));
    m.session.life = life;
    m.finMission();
    ticks(30);
    EXPECT_FALSE(m.session.choosing);
    EXPECT_FALSE(flag("g_select[0]", "f")) << "a gun left picked looks as if the panel still answers";
    EXPECT_FALSE(flag("bset", "open"));
    for (const char* name : {"slot0", "slot5", "slot8", "slot10", "x4_box", "at_box", "start_phase", "menu_btn",
                             "coin_open", "items[11]_btn", "offer4"}) {
      dl::GameObject* o = object(name);
      ASSERT_NE(o, nullptr) << name;
      // Asks which object a tap at the control's own centre would reach; the box lies above, so it
      // must be something else. The box's own buttons are checked the other way round below.
      EXPECT_NE(engine->tapTarget(engine->screenCentre(*o)), o) << name;
    }
    engine->tap(engine->screenCentre(*object("slot0")));
    EXPECT_FALSE(flag("g_select[0]", "f"));
    for (const char* name : {"fin_home", "fin_restart"})
      EXPECT_EQ(engine->tapTarget(engine->screenCentre(*object(name))), object(name)) << name;
  }
  // The shared data outlives the scene, so the items granted here are taken away again.
  ctx().shared().idata.clear();
}

TEST_F(BattleTest, TheMenuDemoPaysNothingAndStartsOverWhenItDrains) {
  auto& services = ctx().services();
  // The installed service is set aside and put back at the end, or the fake would stay in the
  // shared services. The reference to the fake is taken before ownership moves, because the
  // pointer is empty afterwards.
  auto before = std::move(services.games);
  auto fake = std::make_unique<FakeGames>();
  FakeGames& games = *fake;
  services.install(std::move(fake));
  ctx().shared().init_gamepoints = 500;
  engine->loadSceneNow(SID::MenuStatic);
  ticks(1);
  MissionController* m = MissionController::in(engine->scene());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ctx().shared().mis, 0);
  EXPECT_EQ(m->session.ml.size(), 1u);
  EXPECT_EQ(m->session.phase_e_count, 430);
  EXPECT_EQ(m->session.level, 1) << "the demo starts at once";
  ASSERT_TRUE(runUntil([&] { return m->stage.cen.size() == 3; }, 400));
  for (auto& e : m->stage.cen) e->health = 0;
  ticks(2);
  EXPECT_EQ(m->session.gp, 500);
  EXPECT_EQ(m->session.bat_score, 0);
  EXPECT_EQ(m->session.bat_ekill, 0);
  EXPECT_EQ(m->session.dcount, 3);
  EXPECT_EQ(m->stage.cen[0]->obj().get<dl::AudioPlayer>()->volume(), 0.0f) << "the demo dies silently";
  EXPECT_TRUE(games.increments.empty()) << "demo kills report nothing";

  // Drain it: the demo begins again rather than leaving an empty menu.
  m->session.phase_e_count = 4;
  // Dead units keep their place in the list, so the fourth arrival makes its size 4 and sits at
  // index 3.
  ASSERT_TRUE(runUntil([&] { return m->stage.cen.size() == 4; }, 400));
  m->stage.cen[3]->health = 0;
  ticks(2);
  EXPECT_FALSE(m->session.finish);
  EXPECT_EQ(m->session.level, 1);
  EXPECT_EQ(m->session.dcount, 0);
  EXPECT_EQ(m->session.phase_e_count, 430);
  EXPECT_FALSE(PlayerRecord::has(PlayerRecord::Bank::COINS));
  services.install(std::move(before));
}

}  // namespace

namespace {
TEST_F(BattleTest, DemoUnitsThatGetThroughCostNoLife) {
  engine->loadSceneNow(SID::MenuStatic);
  ticks(1);
  MissionController* m = MissionController::in(engine->scene());
  ASSERT_NE(m, nullptr);
  m->session.q_sec = 1 << 20;  // everything due: one release a tick
  m->session.gspeed = 200;
  // Fifteen through is more than the ten lives a battle has, so a demo that charged for them would
  // have ended by now.
  ASSERT_TRUE(runUntil([&] { return m->session.dcount >= 15; }, 600));
  EXPECT_EQ(m->session.life, 10);
  EXPECT_FALSE(m->session.finish);
  EXPECT_EQ(m->session.level, 1);
}
}  // namespace
