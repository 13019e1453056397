/*
 * Checks the game settings against the ids the game uses, then plays achievements and the
 * leaderboard through HTTP against a running server. The GamesTest cases sign players up, post
 * progress with their tokens and read the lists back, so a check covers both the reply and what
 * was stored. Many steps build on the ones before them, and time passes only when a test moves the
 * fixture's clock. Each test gets its own database, which is why the same email can sign up in
 * several of them.
 */
#include <set>

#include "online/GamesIds.h"
#include "server/tests/CloudFixture.h"

using nlohmann::json;

// The settings must serve every id the game reports, and nothing it never reports.
TEST(GameSettings, HoldTheGamesIds) {
  const GameSettings s = GameSettings::load(DUSTLINE_CLOUD_GAMES);
  // Sets make the comparison below independent of order, and it works both ways: an id missing
  // from the settings fails, and so does one the game does not have.
  std::set<std::string> game = {GamesIds::achievement_the_beginning_of_a_long_journey,
                                GamesIds::achievement_celebration,
                                GamesIds::achievement_another_millennium,
                                GamesIds::achievement_trilogy,
                                GamesIds::achievement_end_is_near,
                                GamesIds::achievement_500_confirmed,
                                GamesIds::achievement_2k_confirmed,
                                GamesIds::achievement_5k_confirmed,
                                GamesIds::achievement_10k_confirmed,
                                GamesIds::achievement_10_confirmed,
                                GamesIds::achievement_fair_collection,
                                GamesIds::achievement_just_a_good_business,
                                GamesIds::achievement_we_got_work_to_do,
                                GamesIds::achievement_something_valuable,
                                GamesIds::achievement_im_ready,
                                GamesIds::achievement_evolving};
  game.insert(std::begin(GamesIds::kRanks), std::end(GamesIds::kRanks));
  game.insert(std::begin(GamesIds::kWins), std::end(GamesIds::kWins));
  game.insert(std::begin(GamesIds::kCollections), std::end(GamesIds::kCollections));
  std::set<std::string> served;
  for (const auto& a : s.achievements) {
    served.insert(a.id);
    EXPECT_FALSE(a.title.empty() || a.description.empty()) << a.id;
  }
  // The fixed count catches an id that vanishes from the game and the settings together, which the
  // set comparison would let through.
  EXPECT_EQ(served.size(), 43u);
  EXPECT_EQ(served, game);
  ASSERT_EQ(s.leaderboards.size(), 1u);
  EXPECT_EQ(s.leaderboards[0].id, GamesIds::leaderboard_total_score);
  // Kills send two steps each to this one, so its total is twice its name.
  EXPECT_EQ(s.achievement(GamesIds::achievement_2k_confirmed)->steps, 4000);
  // Zero steps marks an achievement that is unlocked in one go; the next test shows that
  // incrementing this one is refused with 400.
  EXPECT_EQ(s.achievement(GamesIds::achievement_evolving)->steps, 0) << "plain";
  for (const char* rank : GamesIds::kRanks) EXPECT_GT(s.achievement(rank)->steps, 0) << rank;
}

using GamesTest = CloudOnEveryBackend;

// Runs one player through a fixed series of reports, then checks that the list agrees with the
// replies and that a second player is untouched by them.
TEST_P(GamesTest, IncrementalAndPlainAchievements) {
  const std::string token = signUp("ace@dust.example")["idToken"];
  auto report = [&](const std::string& id, const char* how, const json& body = json::object()) {
    return post("/v1/games/achievements/" + id + ":" + how, body, token);
  };
  // The rows run in order on the same player, so moving one changes the results after it. For
  // achievement_10_confirmed the total goes 0, 4, 9; three more would make 12 but it is held at 10
  // and unlocked. The next step leaves it at 10 with newly false, because only the report that
  // unlocks it says so.
  const struct {
    const char* id;
    const char* how;
    json body;
    int status;
    json current;  // currentSteps, or null for a plain one or a refusal
    bool unlocked, newly;
  } steps[] = {
      {"achievement_10_confirmed", "increment", {{"steps", 0}}, 200, 0, false, false},
      {"achievement_10_confirmed", "increment", {{"steps", 4}}, 200, 4, false, false},
      {"achievement_10_confirmed", "increment", {{"steps", 5}}, 200, 9, false, false},
      {"achievement_10_confirmed", "increment", {{"steps", 3}}, 200, 10, true, true},
      {"achievement_10_confirmed", "increment", {{"steps", 1}}, 200, 10, true, false},
      {"achievement_10_confirmed", "increment", {{"steps", -1}}, 400, nullptr, false, false},
      {"achievement_10_confirmed", "increment", {{"steps", "2"}}, 400, nullptr, false, false},
      {"achievement_10_confirmed", "increment", json::object(), 400, nullptr, false, false},
      {"achievement_private", "increment", {{"steps", 1}}, 200, 1, true, true},
      {"achievement_evolving", "increment", {{"steps", 1}}, 400, nullptr, false, false},
      {"achievement_evolving", "unlock", json::object(), 200, nullptr, true, true},
      {"achievement_evolving", "unlock", json::object(), 200, nullptr, true, false},
      {"achievement_celebration", "unlock", json::object(), 200, nullptr, true, true},
      {"achievement_nonexistent", "unlock", json::object(), 404, nullptr, false, false},
  };
  for (const auto& s : steps) {
    const Answer a = report(s.id, s.how, s.body);
    const std::string what = std::string(s.id) + ":" + s.how + " " + s.body.dump();
    // Stops the test at the first wrong status, since later rows count on this one having been
    // applied or refused.
    ASSERT_EQ(a.status, s.status) << what << " " << a.body.dump();
    // A refusal carries no progress, so current, unlocked and newly are not compared for those
    // rows.
    if (s.status != 200) continue;
    // A missing currentSteps reads as null here, which is how a plain achievement matches the
    // nullptr in its row.
    EXPECT_EQ(a.body.value("currentSteps", json()), s.current) << what;
    EXPECT_EQ(a.body["unlocked"], s.unlocked) << what;
    EXPECT_EQ(a.body["newlyUnlocked"], s.newly) << what;
    EXPECT_FALSE(a.body.value("title", "").empty()) << what << ": the game's unlock popup shows it";
  }
  // Without a token the request gets 401, even though this achievement exists and was unlocked
  // above.
  EXPECT_EQ(post("/v1/games/achievements/achievement_evolving:unlock", json::object()).status, 401);

  // The list holds all 43 achievements, including those the player never touched, which show zero
  // steps or locked.
  const Answer list = call("GET", "/v1/games/achievements", "", token);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["achievements"].size(), 43u);
  std::map<std::string, json> byId;
  // Keyed by id so that the checks do not depend on the order of the list.
  for (const auto& a : list.body["achievements"]) byId[a["id"]] = a;
  EXPECT_EQ(byId["achievement_10_confirmed"]["currentSteps"], 10);
  EXPECT_EQ(byId["achievement_10_confirmed"]["unlocked"], true);
  EXPECT_EQ(byId["achievement_500_confirmed"]["currentSteps"], 0);
  EXPECT_EQ(byId["achievement_500_confirmed"]["totalSteps"], 500);
  EXPECT_EQ(byId["achievement_500_confirmed"]["title"], "Five Hundred Confirmed");
  EXPECT_EQ(byId["achievement_evolving"]["type"], "STANDARD");
  EXPECT_EQ(byId["achievement_im_ready"]["unlocked"], false);

  // Another player starts from nothing.
  const std::string other = signUp("rookie@dust.example")["idToken"];
  const Answer theirs = call("GET", "/v1/games/achievements", "", other);
  for (const auto& a : theirs.body["achievements"]) EXPECT_EQ(a["unlocked"], false) << a["id"];
}

// Covers the player's own entry, the ten best with shared ranks, and what lower, higher and
// malformed scores do.
TEST_P(GamesTest, LeaderboardOwnScoreTopTenAndRank) {
  const std::string board = "/v1/games/leaderboards/leaderboard_total_score/scores";
  // Twelve players; scores 100, 200, ... 1200, with players 5 and 6 tied at 500.
  std::vector<std::string> tokens;
  // Counting starts at 1, so tokens[0] belongs to Player 1 and tokens[11] to Player 12.
  for (int i = 1; i <= 12; ++i) {
    tokens.push_back(signUp("p" + std::to_string(i) + "@dust.example", "Player " + std::to_string(i))["idToken"]);
    const int score = i == 6 ? 500 : i * 100;
    // Each score gets a second of its own; without that the tied players 5 and 6 would have no
    // earlier and later score to order them by.
    now += 1;
    const Answer a = post(board, {{"score", score}}, tokens.back());
    ASSERT_EQ(a.status, 200) << a.body.dump();
  }
  // The own entry is given even when the player is outside the ten listed, here last of twelve.
  EXPECT_EQ(call("GET", board, "", tokens[0]).body["own"],
            json({{"rank", 12}, {"score", 100}, {"displayName", "Player 1"}}));
  const Answer view = call("GET", board, "", tokens[11]);
  EXPECT_EQ(view.body["own"]["rank"], 1);
  const json& top = view.body["top"];
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0]["displayName"], "Player 12");
  EXPECT_EQ(top[0]["own"], true);
  EXPECT_EQ(top[1]["own"], false);
  // The tie shares rank 7, the earlier score listed first; the next rank is 9.
  EXPECT_EQ(top[6]["displayName"], "Player 5");
  // Six scores, 1200 down to 700, stand above the tied 500s, so both get rank 7. Two players share
  // that place, so Player 4 with 400 gets rank 9 and Player 3 fills the tenth and last row.
  EXPECT_EQ(top[7]["displayName"], "Player 6");
  EXPECT_EQ(top[6]["rank"], 7);
  EXPECT_EQ(top[7]["rank"], 7);
  EXPECT_EQ(top[8]["rank"], 9);
  EXPECT_EQ(top[9]["displayName"], "Player 3");
  EXPECT_FALSE(top[0].contains("uid")) << "other players see names only";

  // A lower score keeps the best; a higher one, a battle later, climbs.
  EXPECT_EQ(post(board, {{"score", 50}}, tokens[0]).body["score"], 100);
  // The clock has to move before the raise, because a total may not grow again too soon after it
  // last grew; the next test measures that limit.
  now += 60;
  // 1150 falls between Player 12's 1200 and Player 11's 1100, hence rank 2.
  const Answer climb = post(board, {{"score", 1150}}, tokens[0]);
  EXPECT_EQ(climb.body, json({{"rank", 2}, {"score", 1150}, {"displayName", "Player 1"}}));

  const Answer fresh = call("GET", board, "", signUp("new@dust.example")["idToken"]);
  EXPECT_EQ(fresh.body["own"], nullptr) << "no score yet";
  EXPECT_EQ(fresh.body["top"].size(), 10u);

  // A score must be a whole number and not negative: the text "12" and 1.5 are refused rather than
  // converted. A missing token gives 401 and an unknown board 404.
  const struct {
    std::string path;
    json body;
    std::string token;
    int status;
  } refusals[] = {
      {board, {{"score", -1}}, tokens[0], 400},
      {board, {{"score", "12"}}, tokens[0], 400},
      {board, {{"score", 1.5}}, tokens[0], 400},
      {board, {{"score", 10}}, "", 401},
      {"/v1/games/leaderboards/leaderboard_points_board/scores", {{"score", 10}}, tokens[0], 404},
  };
  for (const auto& r : refusals) EXPECT_EQ(post(r.path, r.body, r.token).status, r.status) << r.path << r.body.dump();
}

// A total grows only as battles can make it grow: by at most one battle's score, and not again
// sooner than a battle takes. Lower and equal scores pass as before; a refusal stores nothing.
TEST_P(GamesTest, ATotalGrowsByOneBattleAtATime) {
  // The limits are read from the same settings the server loads, so the steps below keep their
  // meaning when those numbers change.
  const GameSettings games = GameSettings::load(DUSTLINE_CLOUD_GAMES);
  const auto* settings = games.leaderboard(GamesIds::leaderboard_total_score);
  ASSERT_NE(settings, nullptr);
  const std::int64_t most = settings->maxBattleScore, least = settings->minBattleSeconds;
  // With a limit of zero, rows such as least - 1 would move the clock backwards or test nothing.
  ASSERT_GT(most, 0);
  ASSERT_GT(least, 0);
  const std::string board = "/v1/games/leaderboards/leaderboard_total_score/scores";
  const std::string token = signUp("steady@dust.example")["idToken"];
  // The waits add up across rows. After the first accepted total, least - 1 seconds pass, then two
  // posts with no wait, then 1 second: exactly least, so the raise to 2 * most is accepted. This
  // shows that the time runs from the last raise, and that refused, lower or equal posts do not
  // restart it. Likewise, after the refused 3 * most + 1, a total of 3 * most passes with no
  // further wait.
  const struct Step {
    const char* what;
    // The wait is added to the clock before the score is posted.
    std::int64_t wait, score;
    int status;
    std::int64_t kept;  // the entry afterwards, 0 for none
  } steps[] = {
      {"a first total above one battle", 0, most + 1, 400, 0},
      {"a first total of one battle", 0, most, 200, most},
      {"the next battle too soon", least - 1, most + 1, 400, most},
      {"a lower total at once", 0, most - 5, 200, most},
      {"an equal total at once", 0, most, 200, most},
      {"a battle later", 1, 2 * most, 200, 2 * most},
      {"more than a battle adds", least, 3 * most + 1, 400, 2 * most},
      {"a battle's worth, a battle later", 0, 3 * most, 200, 3 * most},
      {"a small raise at once", 0, 3 * most + 1, 400, 3 * most},
      {"a small raise a battle later", least, 3 * most + 1, 200, 3 * most + 1},
  };
  // The capture must be ended by GetCapturedStderr below. The loop therefore uses EXPECT and not
  // ASSERT, which would return early and leave stderr captured for the tests that follow.
  testing::internal::CaptureStderr();
  for (const Step& s : steps) {
    now += s.wait;
    const Answer a = post(board, {{"score", s.score}}, token);
    EXPECT_EQ(a.status, s.status) << s.what << ": " << a.body.dump();
    if (s.status == 400) {
      EXPECT_EQ(a.body["error"]["message"], "SCORE_OUT_OF_RANGE") << s.what;
    }
    // The entry is read back after every step, since the reply alone would not show that a refusal
    // stored nothing. A player without an entry has null here, counted as 0.
    const json own = call("GET", board, "", token).body["own"];
    EXPECT_EQ(own.is_null() ? 0 : own["score"].get<std::int64_t>(), s.kept) << s.what;
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("score refused uid="), std::string::npos) << log;
}

// Many increments in one request, answered each as the single increment is; a request id the
// player sent within a day is answered again without counting twice, and a bad request applies
// nothing.
TEST_P(GamesTest, BatchIncrementAppliesEachRequestOnce) {
  const std::string token = signUp("ace@dust.example")["idToken"];
  const std::string path = "/v1/games/achievements:batchIncrement";
  auto batch = [&](const std::string& id, const json& increments, const std::string& as) {
    return post(path, {{"requestId", id}, {"increments", increments}}, as);
  };
  // The same achievement appears twice on purpose. Increments apply in order and each gets its own
  // answer: 6 steps first, then 6 more, held at 10 and newly unlocked in the third answer.
  const json kills = {{{"id", "achievement_10_confirmed"}, {"steps", 6}},
                      {{"id", "achievement_2k_confirmed"}, {"steps", 12}},
                      {{"id", "achievement_10_confirmed"}, {"steps", 6}}};
  const Answer first = batch("req-1", kills, token);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  ASSERT_TRUE(first.body.is_array());
  ASSERT_EQ(first.body.size(), 3u);
  EXPECT_EQ(first.body[0]["currentSteps"], 6);
  EXPECT_EQ(first.body[1]["currentSteps"], 12);
  EXPECT_EQ(first.body[2]["currentSteps"], 10);
  EXPECT_EQ(first.body[2]["newlyUnlocked"], true) << "the popup hears of it";
  EXPECT_FALSE(first.body[2].value("title", "").empty());

  // The whole reply must match, newlyUnlocked included. Working it out again would report the
  // achievement as already unlocked, so the first reply has to be kept and returned.
  EXPECT_EQ(batch("req-1", kills, token).body, first.body) << "sent again after a lost answer";
  // Reads the stored total through the list, apart from any batch reply; -1 means the id is not
  // listed.
  const auto steps = [&](const std::string& as, const char* id) {
    const Answer list = call("GET", "/v1/games/achievements", "", as);
    for (const auto& a : list.body["achievements"])
      if (a["id"] == id) return a["currentSteps"].get<int>();
    return -1;
  };
  EXPECT_EQ(steps(token, "achievement_2k_confirmed"), 12) << "counted once";

  const std::string other = signUp("rookie@dust.example")["idToken"];
  EXPECT_EQ(batch("req-1", kills, other).body[1]["currentSteps"], 12) << "another player's ids are their own";

  // Two of the rows put the valid kills[1], worth 12 steps, before a bad increment. If increments
  // were applied one by one until the bad one, the total checked after the loop would have risen
  // above 12.
  const struct {
    const char* what;
    json body;
    int status;
  } refused[] = {
      {"no request id", {{"increments", kills}}, 400},
      {"a request id too long", {{"requestId", std::string(65, 'a')}, {"increments", kills}}, 400},
      {"a request id of odd characters", {{"requestId", "a/b"}, {"increments", kills}}, 400},
      {"no increments", {{"requestId", "req-2"}}, 400},
      {"an unknown achievement last",
       {{"requestId", "req-3"}, {"increments", {kills[1], {{"id", "achievement_nonexistent"}, {"steps", 1}}}}},
       404},
      {"a plain achievement",
       {{"requestId", "req-4"}, {"increments", {{{"id", "achievement_evolving"}, {"steps", 1}}}}},
       400},
      {"negative steps",
       {{"requestId", "req-5"}, {"increments", {kills[1], {{"id", "achievement_2k_confirmed"}, {"steps", -1}}}}},
       400},
  };
  for (const auto& r : refused) EXPECT_EQ(post(path, r.body, token).status, r.status) << r.what;
  EXPECT_EQ(steps(token, "achievement_2k_confirmed"), 12) << "a refused request applies none of its steps";
  EXPECT_EQ(post(path, {{"requestId", "req-6"}, {"increments", kills}}).status, 401);

  // A day later the id is forgotten and counts again.
  now += Games::kRequestIdSeconds + 1;
  // Signs in again for a token issued at the moved clock, instead of relying on one more than a
  // day old. The password is the default that signUp used.
  const Answer again =
      post("/v1/accounts:signInWithPassword", {{"email", "ace@dust.example"}, {"password", "dune-runner-7"}});
  const Answer later = batch("req-1", kills, again.body["idToken"]);
  ASSERT_EQ(later.status, 200) << later.body.dump();
  // The 12 steps from the first time and 12 from this one: the request was applied anew and not
  // answered from the kept reply.
  EXPECT_EQ(later.body[1]["currentSteps"], 24);
}

// Runs each GamesTest case once per backend; the GameSettings test needs no database and runs
// once.
INSTANTIATE_TEST_SUITE_P(, GamesTest, kEveryBackend, backendName);
