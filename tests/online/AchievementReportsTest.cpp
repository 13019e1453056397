// What the battle tells the games service, in the order it tells it: every kill, and the mission
// end won or lost, signed in or not.
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "FakeServices.h"
#include "online/GamesReports.h"
#include "online/KillReports.h"
#include "online/PlayGame.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/Services.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"
#include "units/Enemy.h"

namespace {

using Reports = std::vector<std::string>;

// The order counts here and in the two lists below: whole report lists are compared, so the same
// names in another order fail.
const char* const kRanks[] = {"private",
                              "private_firstclass",
                              "corporal",
                              "sergeant",
                              "sergeant_firstclass",
                              "warrant_officer",
                              "lieutenant",
                              "captain",
                              "major",
                              "lieutenant_colonel",
                              "colonel",
                              "brigadier_general",
                              "major_general",
                              "lieutenant_general",
                              "general",
                              "the_boss"};
const char* const kWins[] = {"10_cups", "50_cups", "100_trophies", "500_trophies", "1000_stars"};
const char* const kCollections[] = {"tiny", "minor", "small", "standard", "major", "enormous", "fair"};

// Builds the same line the fake service records: kind, prefixed name, then the number of steps.
void add(Reports& r, const std::string& kind, const std::string& id, long long n) {
  r.push_back(kind + " achievement_" + id + " " + std::to_string(n));
}

// Spelt out from the rules rather than from the code's own lists, so a lost or moved name shows.
Reports missionEnd(const char* unlock, long long score, int ranks, int collections, bool signedIn) {
  // A null unlock means the mission has none to give, and a negative score stands for a lost
  // mission. Signed out, only the unlock and the score drop out; the increments are still
  // expected.
  Reports r;
  if (unlock && signedIn) r.push_back(std::string("unlock achievement_") + unlock);
  if (score >= 0) {
    if (signedIn) r.push_back("score leaderboard_total_score " + std::to_string(score));
    for (const char* id : kRanks) add(r, "increment", id, ranks);
    for (const char* id : kWins) add(r, "increment", id, 1);
  }
  // Outside the score check on purpose: a lost mission still reports every collection, with 0
  // steps.
  for (const char* id : kCollections) add(r, "increment", std::string(id) + "_collection", collections);
  return r;
}

class AchievementReportsTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    auto fake = std::make_unique<FakeGames>();
    games = fake.get();
    ctx().services().install(std::move(fake));
    ctx().part<GamesReports>().setClock([this] { return clock; });
  }
  // The reports go one at a time, each once the last was answered.
  void answerAll() {
    for (int i = 0; i < 100; ++i) {
      dl::Engine::get().mainQueue().drain();
      ctx().part<GamesReports>().pump();
    }
  }
  FakeGames* games = nullptr;
  double clock = 1000;  // seconds
};

TEST_F(AchievementReportsTest, AMissionEndReportsInItsOrder) {
  struct Case {
    const char* what;
    int act, mission, life;
    long long bat, st;
    bool signedIn;
    Reports expected;
  } cases[] = {
      // (100 + 10) x 3 = 330 coins: 3 collection steps; 25000 / 10000 = 2 rank steps.
      {"mission 1 won with every life", 1, 1, 10, 25000, 1000, true,
       missionEnd("the_beginning_of_a_long_journey", 26000, 2, 3, true)},
      {"mission 12 won with 7 lives", 1, 12, 7, 9999, 0, true, missionEnd("celebration", 9999, 0, 30, true)},
      {"mission 5 won with 3 lives", 1, 5, 3, 10000, 5, true, missionEnd(nullptr, 10005, 1, 3, true)},
      {"mission 20 lost", 2, 20, 0, 50000, 7, true, missionEnd(nullptr, -1, 0, 0, true)},
      {"mission 1 won signed out", 1, 1, 10, 30000, 0, false,
       missionEnd("the_beginning_of_a_long_journey", 30000, 3, 3, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord::wipe();
    games->signedIn = c.signedIn;
    MissionController& m = enter(c.act, c.mission);
    games->reports.clear();
    m.session.life = c.life;
    m.session.bat_score = c.bat;
    m.result.st_score = c.st;
    m.finMission();
    answerAll();
    EXPECT_EQ(games->reports, c.expected);
  }
}

// The six increments of a kill, the counter named twice with both its steps.
Reports kills(int n) {
  Reports r;
  for (auto [id, steps] : {std::pair{"500", 1}, {"2k", 2}, {"5k", 1}, {"10k", 1}, {"10", 1}})
    add(r, "increment", std::string(id) + "_confirmed", steps * n);
  return r;
}

TEST_F(AchievementReportsTest, AKillReportsSixStepsAndADemoKillNone) {
  struct Case {
    const char* what;
    int mission;
    Reports expected;
  } cases[] = {
      {"a mission", 1, kills(1)},
      {"the menu's demo", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MissionController& m =
        c.mission ? enter(1, c.mission)
                  : (engine->loadSceneNow(SID::MenuStatic), ticks(1), *MissionController::in(engine->scene()));
    if (c.mission) m.startMission();
    ASSERT_TRUE(runUntil([&] { return !m.stage.cen.empty(); }, 400));
    games->reports.clear();
    m.stage.cen[0]->health = 0;
    ticks(2);
    answerAll();
    EXPECT_EQ(games->reports, c.expected);
  }
}

TEST_F(AchievementReportsTest, TheKillsOfAFrameReportOnceACounterBeforeAnyLaterReport) {
  MissionController& m = enter(1, 1);
  m.startMission();
  for (int i = 0; i < 3; ++i) m.spawn(0, false);
  ticks(1);
  games->reports.clear();
  for (int i = 0; i < 3; ++i) m.stage.cen[static_cast<size_t>(i)]->health = 0;
  ticks(1);
  EXPECT_EQ(games->reports, kills(3)) << "told by the end of the frame they died in";

  // A kill and a mission end in one frame: the kill's steps go first, as they did it, once a
  // second has passed since the last kills went.
  games->reports.clear();
  KillReports::killed();
  PlayGame::unlockAchievement("achievement_celebration");
  answerAll();
  EXPECT_TRUE(games->reports.empty()) << "the kill counters wait out their second, and what follows waits too";
  clock += GamesReports::kKillInterval;
  answerAll();
  Reports expected = kills(1);
  expected.push_back("unlock achievement_celebration");
  EXPECT_EQ(games->reports, expected);
  ticks(1);
  answerAll();
  EXPECT_EQ(games->reports.size(), expected.size()) << "nothing is told twice";
}

// Kills of many frames while a report is under way travel as one: the service hears a few
// requests, not six a kill.
TEST_F(AchievementReportsTest, KillsWhileAReportIsUnderWayFoldIntoOneRequest) {
  enter(1, 1);
  games->reports.clear();
  for (int frame = 0; frame < 30; ++frame) {
    KillReports::killed();
    KillReports::flush();
  }
  clock += GamesReports::kKillInterval;
  answerAll();
  Reports expected = kills(1);
  for (const std::string& r : kills(29)) expected.push_back(r);
  EXPECT_EQ(games->reports, expected) << "the first frame's kills went at once, the other 29 frames' together";
}

}  // namespace
