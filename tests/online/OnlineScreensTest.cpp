// The achievement and leaderboard screens and the unlock popup, on the real menu scene against the
// real dustline-cloud on a free loopback port, seeded with the player's progress and rivals.
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "GameFixture.h"
#include "RestFixture.h"
#include "online/AchievementPopup.h"
#include "online/PlayGame.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/AccountGate.h"
#include "platform/net/CloudProcess.h"
#include "platform/net/OnlineSetup.h"
#include "platform/net/Services.h"
#include "shell/GameContext.h"
#include "shell/SID.h"

#ifdef DUSTLINE_CLOUD_BIN

namespace {

using nlohmann::json;

const int kRivals = 11;  // one more than the board shows, so the player can fall below it

// The player signs up through the account gate and authenticates with the games service before any
// test body runs. Rivals and later totals go directly into the database file that the running
// server uses.
class OnlineScreensTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    std::string error;
    server = dl::CloudProcess::start(DUSTLINE_CLOUD_BIN, dir.at("cloud.db"), dir.at("cloud.log"), error);
    ASSERT_TRUE(server) << error;
    // The setup is given the engine's services and its main queue, so the screens under test reach
    // the server through the services they use in play.
    online = std::make_unique<dl::OnlineSetup>(dl::OnlineChoice{false, server->url(), dir.path.string(), "", ""},
                                               engine->services(), engine->mainQueue());
    bool done = false, ok = false;
    // The answer comes back while the engine ticks, so the flags are polled with until instead of
    // being read right after the call.
    ctx().services().accountGate()->signUp("sand@dustline.example", "dunes-at-noon-7", "Sand Walker",
                                           [&](bool o, const std::string&) { done = true, ok = o; });
    ASSERT_TRUE(until([&] { return done; }) && ok);
    // The flag is cleared for the second request; left set, it would end the next wait before any
    // answer came.
    done = false;
    games().authenticate(false, [&](bool o) { done = true, ok = o; });
    ASSERT_TRUE(until([&] { return done; }) && ok);
    seedRivals();
  }
  void TearDown() override {
    online.reset();  // it gives the engine's services back before the engine goes
    GameFixture::TearDown();
  }
  static dl::GamesService& games() { return *ctx().services().games; }

  // Rival k scores k thousand. Straight into the server's database: sign-ups from one address
  // are limited to ten a minute.
  void seedRivals() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.at("cloud.db").c_str(), &db), SQLITE_OK);
    // The server has the same file open. With this timeout a locked database is retried for up to
    // two seconds instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    for (int k = 1; k <= kRivals; ++k) {
      const std::string n = std::to_string(k);
      // One exec runs both statements. For k = 3 they add the account rival3, shown as Rival 3,
      // and a score of 3000, made by appending 000 to the number.
      const std::string sql = "INSERT INTO accounts VALUES ('rival" + n + "', 'rival" + n + "@x.example', 'Rival " + n +
                              "', 'x', 0); INSERT INTO scores VALUES ('leaderboard_total_score', 'rival" + n + "', " +
                              n + "000, " + n + ");";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
  }
  // The player's own total, straight into the database too: the server lets a total grow by one
  // battle at a time.
  void setOwnScore(long long score) {
    // This is an UPDATE, so it changes a score only if the player already has a row on the board.
    // With no row it would match nothing and still return SQLITE_OK, so a score must have been
    // submitted first.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.at("cloud.db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 2000);
    const std::string sql = "UPDATE scores SET score = " + std::to_string(score) +
                            " WHERE uid = (SELECT uid FROM accounts WHERE email = 'sand@dustline.example')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Runs the game, a frame a millisecond, until the condition holds; false after five seconds.
  template <class F>
  bool until(F cond, int ms = 5000) {
    // The limit is real time, while each tick advances the game by a sixtieth of a second, so game
    // time can run well ahead of the clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond() && std::chrono::steady_clock::now() < end) {
      engine->tick(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is asked once more after the loop, so one that came true in the last tick
    // still counts. It can therefore be called again after it has held and should have no side
    // effects.
    return cond();
  }
  // The call is handed the callback to report to. The result is true only if an answer arrived in
  // time and that answer was a success.
  bool answered(const std::function<void(std::function<void(bool)>)>& call) {
    bool done = false, ok = false;
    call([&](bool o) { done = true, ok = o; });
    return until([&] { return done; }) && ok;
  }
  void enterMenu() {
    engine->loadSceneNow(SID::MenuStatic);
    ticks(40);
  }
  // Objects that are switched off are found too, which lets the tests ask hidden rows and boxes
  // for activeSelf. The text and sprite helpers use the result unchecked, so the names given to
  // them must exist.
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  std::string text(const std::string& name) { return object(name)->get<dl::Text>()->text; }
  std::string sprite(const std::string& name) { return object(name)->get<dl::Image>()->sprite; }
  void tap(const std::string& name) {
    dl::GameObject* o = object(name);
    ASSERT_NE(o, nullptr) << name;
    // The object has to be what a tap at its own centre would reach, so a button covered by
    // something else fails here. A failed assertion leaves only this helper; the test itself goes
    // on.
    ASSERT_EQ(engine->tapTarget(engine->screenCentre(*o)), o) << name << " cannot be tapped";
    engine->tap(engine->screenCentre(*o));
  }

  // Members are destroyed in reverse order, so the server's handle is released before the folder
  // that holds its database and log.
  TempDir dir;
  std::unique_ptr<dl::CloudProcess> server;
  std::unique_ptr<dl::OnlineSetup> online;
};

TEST_F(OnlineScreensTest, TheAchievementScreenShowsAllWithProgressAndUnlocks) {
  // Of the four reports only two complete an achievement: ten steps finish the tiny collection,
  // and the plain unlock finishes the evolving one. That is the 2 in the summary; the other two
  // stay partly filled.
  ASSERT_TRUE(answered([](auto d) { games().incrementAchievement("achievement_10_confirmed", 3, d); }));
  ASSERT_TRUE(answered([](auto d) { games().incrementAchievement("achievement_tiny_collection", 10, d); }));
  ASSERT_TRUE(answered([](auto d) { games().unlockAchievement("achievement_evolving", d); }));
  // Three kills: this counter takes two steps a kill.
  ASSERT_TRUE(answered([](auto d) { games().incrementAchievement("achievement_2k_confirmed", 6, d); }));
  enterMenu();
  tap("achievements");
  // The list is there only once the server has answered, so the first row switching on is the sign
  // that the page can be read.
  ASSERT_TRUE(until([&] { return object("rows[0]")->activeSelf(); }));
  EXPECT_EQ(text("achievement_status"), "");
  EXPECT_EQ(text("achievement_summary"), "2 / 43 UNLOCKED");

  struct Row {
    std::string title, desc, steps, medal, plate;
    float fill;
    bool bar;
  };
  // The same nine row objects serve every page, so what they show is copied out before the page is
  // turned.
  std::vector<Row> seen;
  // 43 achievements at nine a page make four full pages and a fifth with seven rows, whose last
  // two row objects are switched off and skipped.
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(text("achievement_page"), "PAGE " + std::to_string(page) + " / 5");
    for (int r = 0; r < 9; ++r) {
      const std::string i = "[" + std::to_string(r) + "]";
      if (!object("rows" + i)->activeSelf()) continue;
      seen.push_back({text("titles" + i), text("descs" + i), text("steps" + i), sprite("medals" + i),
                      sprite("rows" + i), object("fills" + i)->get<dl::Image>()->fillAmount,
                      object("tracks" + i)->activeSelf()});
    }
    // The arrows disappear at the ends: no previous on page 1, no next on page 5.
    EXPECT_EQ(object("achievement_prev")->activeSelf(), page > 1);
    EXPECT_EQ(object("achievement_next")->activeSelf(), page < 5);
    if (page < 5) tap("achievement_next");
  }
  // The expected titles and descriptions come from the games.json in the server's folder. They are
  // compared by index, so the screen must also keep the order of that file.
  std::ifstream in(std::string(DUSTLINE_TEST_ASSETS) + "/../server/games.json");
  const json served = json::parse(in)["achievements"];
  ASSERT_EQ(seen.size(), 43u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].title, served[i]["title"]) << i;
    EXPECT_EQ(seen[i].desc, served[i]["description"]) << i;
  }
  // A missing title is recorded as a failure and answered with an empty row, so the remaining
  // cases are still checked.
  auto row = [&](const std::string& title) {
    for (const Row& r : seen)
      if (r.title == title) return r;
    ADD_FAILURE() << "no row " << title;
    return Row{};
  };
  // A counted row shows its steps and a bar, an uncounted one just LOCKED or UNLOCKED without a
  // bar. The text of the two-thousand counter is in kills, 3 / 2000, but its fill is in steps, 6 /
  // 4000 = 0.0015, which is the same share.
  struct Case {
    const char* title;
    const char* steps;
    const char* medal;
    const char* plate;
    float fill;
    bool bar;  // counted in steps
  } cases[] = {
      {"Ten Confirmed", "3 / 10", "ach_medal_off", "ach_row", 0.3f, true},
      {"Tiny Collection", "UNLOCKED", "mn_medal", "ach_row_won", 1, true},
      {"Evolving", "UNLOCKED", "mn_medal", "ach_row_won", 1, false},
      {"Celebration", "LOCKED", "ach_medal_off", "ach_row", 0, false},
      {"Five Hundred Confirmed", "0 / 500", "ach_medal_off", "ach_row", 0, true},
      {"Two Thousand Confirmed", "3 / 2000", "ach_medal_off", "ach_row", 6.0f / 4000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Row r = row(c.title);
    EXPECT_EQ(r.steps, c.steps);
    EXPECT_EQ(r.medal, c.medal);
    EXPECT_EQ(r.plate, c.plate);
    EXPECT_FLOAT_EQ(r.fill, c.fill);
    EXPECT_EQ(r.bar, c.bar);
  }
  tap("achievement_close");
  EXPECT_FALSE(object("achievement_box")->activeSelf());
}

// Rival k has k thousand points. At 7500 the player is behind rivals 11, 10, 9 and 8, so the rank
// is 5 and the line, counted from zero, is 4. At 500 all eleven are ahead, which makes the rank 12
// and leaves the player off the ten lines.
TEST_F(OnlineScreensTest, TheLeaderboardShowsTheTopTenAndTheOwnRank) {
  struct Case {
    const char* what;
    long long submit;  // -1: nothing yet
    const char* rank;
    const char* score;
    int ownLine;  // -1: below the top ten
  } cases[] = {
      {"no score yet", -1, "YOU ARE NOT RANKED YET", "Win a mission to enter the board.", -1},
      {"below the top ten", 500, "YOUR RANK  #12", "TOTAL SCORE  500", -1},
      {"in the middle", 7500, "YOUR RANK  #5", "TOTAL SCORE  7,500", 4},
      {"on top", 1234567, "YOUR RANK  #1", "TOTAL SCORE  1,234,567", 0},
  };
  enterMenu();
  // The order of the cases matters, since each starts from the score the one before left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first score goes through the service, which gives the player a row on the board; the
    // larger totals that follow need that row for their update.
    if (c.submit == 500) {
      ASSERT_TRUE(answered([&](auto d) { games().submitScore("leaderboard_total_score", c.submit, d); }));
    } else if (c.submit > 0) {
      setOwnScore(c.submit);
    }
    tap("leaderboard");
    // The wait ends at the first text that is not empty. A rank left over from the previous case
    // would end it at once and fail the comparison below, so the screen has to blank it on
    // opening.
    ASSERT_TRUE(until([&] { return !text("own_rank").empty(); }));
    EXPECT_EQ(text("own_rank"), c.rank);
    EXPECT_EQ(text("own_score"), c.score);
    EXPECT_EQ(text("leaderboard_status"), "");
    // The rivals' thousands from the top, with the player's line slotted in where it ranks.
    long long rival = kRivals;
    for (int i = 0; i < 10; ++i) {
      const std::string at = "[" + std::to_string(i) + "]";
      SCOPED_TRACE("line " + at);
      ASSERT_TRUE(object("lines" + at)->activeSelf());
      EXPECT_EQ(text("places" + at), std::to_string(i + 1));
      // An ownLine of -1 matches no index, so then every line must be a rival's in the plain
      // sprite.
      const bool own = i == c.ownLine;
      EXPECT_EQ(sprite("lines" + at), own ? "lb_line_own" : "lb_line");
      EXPECT_EQ(text("names" + at), own ? "Sand Walker" : "Rival " + std::to_string(rival));
      if (!own) {
        EXPECT_EQ(text("scores" + at), std::to_string(rival) + ",000");
        --rival;
      }
    }
    // The board is closed after each case, so the next one has to open it again and show the
    // changed total.
    engine->back();
    ticks(1);
    EXPECT_FALSE(object("leaderboard_box")->activeSelf());
  }
}

TEST_F(OnlineScreensTest, AnUnlockPopsUpOnceWithItsNameAndSound) {
  engine->loadSceneNow(SID::Menu);  // the first menu hands out the shared sounds
  ticks(2);
  AchievementPopup::install(*engine);
  ticks(1);
  // It outlives the scenes, so it lives with what the engine keeps across them.
  dl::GameObject* popup = engine->persistent().find("achievement_popup", false);
  ASSERT_NE(popup, nullptr);
  dl::Text* name = engine->persistent().find("achievement_popup_name", false)->get<dl::Text>();
  // A hidden popup reads as an empty string whatever name it last held, which is how the table
  // marks a report that must show nothing.
  auto shown = [&] { return popup->activeSelf() ? name->text : ""; };
  // The cases build on one another. Nine steps leave the ten-step counter one short and the next
  // step completes it; the batch then adds a further step to that finished counter and all 500 to
  // another, so only the second may pop up.
  struct Case {
    const char* what;
    std::function<void(std::function<void(bool)>)> report;
    const char* name;  // "": no popup
  } cases[] = {
      {"a plain unlock", [](auto d) { games().unlockAchievement("achievement_evolving", d); }, "Evolving"},
      {"the same again", [](auto d) { games().unlockAchievement("achievement_evolving", d); }, ""},
      {"steps short of the total", [](auto d) { games().incrementAchievement("achievement_10_confirmed", 9, d); }, ""},
      {"the step that completes it", [](auto d) { games().incrementAchievement("achievement_10_confirmed", 1, d); },
       "Ten Confirmed"},
      {"a batch that completes one of its counters",
       [](auto d) {
         games().incrementAchievements("batch-1", {{"achievement_10_confirmed", 1}, {"achievement_500_confirmed", 500}},
                                       d);
       },
       "Five Hundred Confirmed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Any sound still playing is stopped first, so that isPlaying below speaks only for this
    // report. The pointer may still be null in the first round.
    if (ctx().shared().achievement) ctx().shared().achievement->stop();
    ASSERT_TRUE(answered(c.report));
    ticks(2);
    EXPECT_EQ(shown(), c.name);
    ASSERT_NE(ctx().shared().achievement, nullptr);
    // The sound must play exactly when a name is expected; an empty name begins with the
    // terminating zero.
    EXPECT_EQ(ctx().shared().achievement->isPlaying(), *c.name != 0);
    // 240 frames are four seconds of game time, by which the popup must have gone, so the next
    // case starts with none showing.
    ticks(60 * 4);
    EXPECT_FALSE(popup->activeSelf()) << "the popup is short";
  }
  // A scene switch does not cut it off.
  ASSERT_TRUE(answered([](auto d) { games().unlockAchievement("achievement_celebration", d); }));
  ticks(2);
  // The scene is replaced two frames after the unlock, while the popup is still up, and the name
  // must still be readable afterwards.
  engine->loadSceneNow(SID::Settings);
  ticks(2);
  EXPECT_EQ(shown(), "Celebration");
}

}  // namespace

#endif
