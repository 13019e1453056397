/*
 * Checks sign-up, sign-in, token refresh, sign-out, auth codes, throttling and account deletion on
 * each backend in kEveryBackend, mostly through HTTP calls. Time moves by adding to the fixture's
 * now, so expiry and waits are tested without sleeping, and the order of the steps around each
 * move matters. The throttle tests mostly call Accounts directly, because they need to choose the
 * caller's address. Where an answer alone would not prove enough, the tests also read the database
 * or the captured log.
 */
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>

#include "server/Rules.h"
#include "server/SignInThrottle.h"
#include "server/tests/CloudFixture.h"

using nlohmann::json;

namespace {
const std::string kPassword = "dune-runner-7";

// One request and the answer it must get. The status is compared twice for a refusal: as the HTTP
// status and as the code inside the error body.
struct AccountCase {
  const char* what;
  const char* endpoint;
  json body;
  int status;
  const char* error;  // the error message, or "" for a success
};
}  // namespace

using AccountsTest = CloudOnEveryBackend;

// One account is signed up first and the table then runs against it, so the EMAIL_EXISTS and
// sign-in rows depend on that account being there. The sign-up itself shows that the e-mail is
// lowered while the display name is kept as typed.
TEST_P(AccountsTest, SignUpAndSignInAnswerOrRefuse) {
  const json first = signUp("Sand.Walker@dustline.example", "Sandy");
  EXPECT_EQ(first["email"], "sand.walker@dustline.example");
  EXPECT_EQ(first["displayName"], "Sandy");
  // The lifetime is sent as a string of digits, not as a JSON number, so the comparison is with
  // text.
  EXPECT_EQ(first["expiresIn"], "3600");
  // A record key has underscores where the e-mail has dots, so sand.walker and sand_walker would
  // both own the same record; that is why the second is refused as existing. The weak password has
  // five characters, one below the limit.
  const AccountCase cases[] = {
      {"the same e-mail in other letters",
       "signUp",
       {{"email", "SAND.walker@dustline.example"}, {"password", kPassword}},
       400,
       "EMAIL_EXISTS"},
      {"an e-mail that would share the record key",
       "signUp",
       {{"email", "sand_walker@dustline.example"}, {"password", kPassword}},
       400,
       "EMAIL_EXISTS"},
      {"no @", "signUp", {{"email", "sand.dustline.example"}, {"password", kPassword}}, 400, "INVALID_EMAIL"},
      {"a slash would split the record key",
       "signUp",
       {{"email", "a/b@dustline.example"}, {"password", kPassword}},
       400,
       "INVALID_EMAIL"},
      {"no domain dot", "signUp", {{"email", "a@localhost"}, {"password", kPassword}}, 400, "INVALID_EMAIL"},
      {"e-mail not a string", "signUp", {{"email", 7}, {"password", kPassword}}, 400, "INVALID_EMAIL"},
      {"short password",
       "signUp",
       {{"email", "b@dustline.example"}, {"password", "12345"}},
       400,
       "WEAK_PASSWORD : Password should be at least 6 characters"},
      {"control character in the name",
       "signUp",
       {{"email", "b@dustline.example"}, {"password", kPassword}, {"displayName", "a\nb"}},
       400,
       "INVALID_DISPLAY_NAME"},
      {"right password",
       "signInWithPassword",
       {{"email", "sand.walker@dustline.example"}, {"password", kPassword}},
       200,
       ""},
      {"e-mail in capitals",
       "signInWithPassword",
       {{"email", "SAND.WALKER@DUSTLINE.EXAMPLE"}, {"password", kPassword}},
       200,
       ""},
      {"wrong password",
       "signInWithPassword",
       {{"email", "sand.walker@dustline.example"}, {"password", "dune-runner-8"}},
       400,
       "INVALID_LOGIN_CREDENTIALS"},
      {"unknown account answers alike",
       "signInWithPassword",
       {{"email", "nobody@dustline.example"}, {"password", kPassword}},
       400,
       "INVALID_LOGIN_CREDENTIALS"},
      {"no password", "signInWithPassword", {{"email", "sand.walker@dustline.example"}}, 400, "MISSING_PASSWORD"},
  };
  for (const auto& c : cases) {
    const Answer a = post(std::string("/v1/accounts:") + c.endpoint, c.body);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
    if (*c.error) {
      EXPECT_EQ(a.body["error"]["message"], c.error) << c.what;
      EXPECT_EQ(a.body["error"]["code"], c.status) << c.what;
    } else {
      EXPECT_EQ(a.body["localId"], first["localId"]) << c.what;
      EXPECT_EQ(a.body["displayName"], "Sandy") << c.what;
      // Each sign-in must mint a token of its own; handing out the first one again would tie two
      // devices to one session.
      EXPECT_NE(a.body["idToken"], first["idToken"]) << c.what;
    }
  }
  // Valid JSON that is not an object, and text that is not JSON at all, are both the client's
  // error and must end in a 400.
  EXPECT_EQ(post("/v1/accounts:signUp", json::array()).status, 400);
  EXPECT_EQ(call("POST", "/v1/accounts:signUp", "{not json").status, 400);
}

// The hash unknown e-mails are checked against waits for the first sign-in: a server started beside
// the game says where it listens at once, and that first sign-in still answers as a wrong password
// does.
TEST_P(AccountsTest, StartsWithoutWaitingForTheUnknownAccountsHash) {
  using Steady = std::chrono::steady_clock;
  // The time of one password hash on this machine is the yardstick, so the limit below holds on
  // slow and fast machines alike.
  Steady::time_point t0 = Steady::now();
  Secrets::hashPassword(kPassword);
  const Steady::duration oneHash = Steady::now() - t0;
  Database db(dbPath());
  t0 = Steady::now();
  Accounts fresh(db, [] { return std::int64_t{1'800'000'000}; });
  const Steady::duration started = Steady::now() - t0;
  // This first sign-in is outside the timed stretch, as it is the one that may take as long as a
  // hash.
  const Reply r = fresh.signIn({{"email", "nobody@dustline.example"}, {"password", kPassword}}, "127.0.0.1");
  // Had the constructor hashed anything with the password hash, it would have taken about one
  // whole oneHash, four times what is allowed here.
  EXPECT_LT(started, oneHash / 4);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body["error"]["message"], "INVALID_LOGIN_CREDENTIALS");
}

// Follows one account through two sessions. An ID token is judged by whether it can still read the
// account's own record: 200 while it lives, 401 once it has expired or its session has ended.
TEST_P(AccountsTest, RefreshMintsIdTokensUntilSignOutEndsTheSession) {
  const json user = signUp("dune@dustline.example");
  const std::string own = "server_1/users/dune@dustline_example";
  auto reads = [&](const std::string& token) { return call("GET", node(own, token)).status; };
  ASSERT_EQ(reads(user["idToken"]), 200);

  // The clock lands exactly on the expiry second, so this also fixes the boundary: a token is
  // already dead when its age equals kIdTokenSeconds.
  now += Accounts::kIdTokenSeconds;
  EXPECT_EQ(reads(user["idToken"]), 401) << "an ID token lives one hour";
  const Answer fresh = post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", user["refreshToken"]}});
  ASSERT_EQ(fresh.status, 200) << fresh.body.dump();
  EXPECT_EQ(fresh.body["user_id"], user["localId"]);
  EXPECT_EQ(reads(fresh.body["id_token"]), 200);
  // The refresh token is still good here, so the 400 comes from the grant type alone.
  EXPECT_EQ(post("/v1/token", {{"grant_type", "password"}, {"refresh_token", user["refreshToken"]}}).status, 400);
  EXPECT_EQ(post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", "made-up"}}).status, 400);

  // A second device keeps its own session through the first one's sign-out.
  const Answer other =
      post("/v1/accounts:signInWithPassword", {{"email", "dune@dustline.example"}, {"password", kPassword}});
  ASSERT_EQ(post("/v1/accounts:signOut", {{"refreshToken", user["refreshToken"]}}).status, 200);
  // This ID token came from a refresh, not from the sign-up, and must die with the session all the
  // same.
  EXPECT_EQ(reads(fresh.body["id_token"]), 401);
  EXPECT_EQ(post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", user["refreshToken"]}}).status, 400);
  // Signing out an ended session is refused, so a repeated sign-out does not look like a success.
  EXPECT_EQ(post("/v1/accounts:signOut", {{"refreshToken", user["refreshToken"]}}).status, 400);
  EXPECT_EQ(reads(other.body["idToken"]), 200);
  // Sign-out takes an ID token as well as a refresh token, and either one ends both: the refresh
  // token below was never sent to signOut, yet it stops working.
  ASSERT_EQ(post("/v1/accounts:signOut", {{"idToken", other.body["idToken"]}}).status, 200);
  EXPECT_EQ(reads(other.body["idToken"]), 401);
  EXPECT_EQ(post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", other.body["refreshToken"]}}).status,
            400);

  now += Accounts::kRefreshTokenSeconds;
  const json late = signUp("late@dustline.example");
  // The account is made after the previous move of the clock, so its refresh token is exactly
  // kRefreshTokenSeconds old here and nothing but age can have ended it.
  now += Accounts::kRefreshTokenSeconds;
  EXPECT_EQ(post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", late["refreshToken"]}}).status, 400)
      << "a refresh token runs out too";
}

// A signed-in user asks for a short-lived code, and the code is then exchanged for a session of
// the same account. The code lambda needs the ID token from the sign-up, while exchange sends no
// token, since the code is the only proof.
TEST_P(AccountsTest, ServerAuthCodeWorksOnceAndExpires) {
  const json user = signUp("code@dustline.example", "Coder");
  auto code = [&] { return post("/v1/games:signIn", json::object(), user["idToken"]); };
  auto exchange = [&](const json& c) { return post("/v1/accounts:signInWithIdp", {{"serverAuthCode", c}}); };

  EXPECT_EQ(post("/v1/games:signIn", json::object()).status, 401);
  EXPECT_EQ(post("/v1/games:signIn", json::object(), "made-up").status, 401);
  const Answer first = code();
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["expiresIn"], "300");
  const Answer user1 = exchange(first.body["serverAuthCode"]);
  ASSERT_EQ(user1.status, 200) << user1.body.dump();
  EXPECT_EQ(user1.body["localId"], user["localId"]);
  EXPECT_EQ(user1.body["displayName"], "Coder");
  // Reading the record shows that the exchanged token is a full ID token, not just one that looks
  // right in the answer.
  EXPECT_EQ(call("GET", node("server_1/users/code@dustline_example", user1.body["idToken"])).status, 200);
  EXPECT_EQ(exchange(first.body["serverAuthCode"]).body["error"]["message"], "INVALID_AUTH_CODE") << "used once";

  const Answer second = code();
  // With a lifetime of 300 seconds, second is 299 seconds old after this move and exactly 300
  // after the next, when it must be refused; third is issued between the two moves.
  now += Accounts::kAuthCodeSeconds - 1;
  const Answer third = code();
  now += 1;
  EXPECT_EQ(exchange(second.body["serverAuthCode"]).status, 400) << "five minutes old";
  EXPECT_EQ(exchange(third.body["serverAuthCode"]).status, 200) << "one second short of expiry";
  EXPECT_EQ(exchange("made-up").status, 400);
  EXPECT_EQ(post("/v1/accounts:signInWithIdp", json::object()).status, 400);
}

// Runs the flows that handle a secret, then searches both the stored text and the log for each
// secret's exact characters.
TEST_P(AccountsTest, NoPasswordOrTokenIsStoredOrLoggedInClear) {
  // The capture has to start before the sign-up, since that is the first request to carry the
  // password.
  testing::internal::CaptureStderr();
  const json user = signUp("secret@dustline.example", "Keeper", "correct-horse-battery");
  const Answer again = post("/v1/accounts:signInWithPassword",
                            {{"email", "secret@dustline.example"}, {"password", "correct-horse-battery"}});
  // A mistyped password is often close to the right one, so a failed attempt must leave no trace
  // of it either.
  post("/v1/accounts:signInWithPassword", {{"email", "secret@dustline.example"}, {"password", "wrong-horse-battery"}});
  const Answer code = post("/v1/games:signIn", json::object(), user["idToken"]);
  const Answer fresh = post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", user["refreshToken"]}});
  call("PUT", node("server_1/users/secret@dustline_example/coins", user["idToken"]), "\"5\"");
  const std::string log = testing::internal::GetCapturedStderr();

  const std::string stored = storedText();
  // Without this check an empty dump would let each search below succeed without proving anything.
  ASSERT_FALSE(stored.empty());
  const std::string secrets[] = {"correct-horse-battery", "wrong-horse-battery", user["idToken"],
                                 user["refreshToken"],    again.body["idToken"], code.body["serverAuthCode"],
                                 fresh.body["id_token"]};
  for (const auto& s : secrets) {
    EXPECT_EQ(stored.find(s), std::string::npos) << "stored: " << s;
    EXPECT_EQ(log.find(s), std::string::npos) << "logged: " << s;
  }
  EXPECT_EQ(log.find("secret@dustline"), std::string::npos) << "logs name users by uid";
  // Finding the uid proves that the log was really captured, so the searches that must find
  // nothing mean something.
  EXPECT_NE(log.find(user["localId"].get<std::string>()), std::string::npos);
}

struct RateLimitTest : CloudOnEveryBackend {
  // Puts the default limits in place of whatever the fixture set, since the counts and waits in
  // these tests are worked out from them.
  RateLimitTest() { throttle = Accounts::Throttle{}; }

  // One sign-in straight to Accounts, so each attempt can come from an address of its own.
  int signIn(const std::string& email, const std::string& address, const std::string& password = kPassword) {
    return accounts().signIn({{"email", email}, {"password", password}}, address).status;
  }
};

// However long an attacker goes on from elsewhere, the owner's right password signs in at once.
TEST_P(RateLimitTest, FailuresFromElsewhereNeverLockTheOwnerOut) {
  signUp("owner@dustline.example");
  // The clock moves one second per guess. Guesses at 0 to 4 s fail freely, then those at 6, 10, 18
  // and 34 s are the next ones heard, after waits of 2, 4, 8 and 16 s. The ninth failure starts a
  // wait of 32 s, to 66 s, so the guess after the loop, at 50 s, gets 429. Inside the loop the
  // answer may be 400 or 429, hence the check for anything but 200.
  for (int i = 0; i < 50; ++i) {
    EXPECT_NE(signIn("owner@dustline.example", "127.0.0.2", "guess-" + std::to_string(i)), 200);
    now += 1;
  }
  EXPECT_EQ(signIn("owner@dustline.example", "127.0.0.2", "guess"), 429) << "the attacker waits";
  EXPECT_EQ(signIn("owner@dustline.example", "127.0.0.1"), 200) << "the owner does not";
  // One typo uses up a free failure only, so the right password works straight after it, and
  // capitals in the e-mail change nothing.
  EXPECT_EQ(signIn("owner@dustline.example", "127.0.0.1", "typo"), 400);
  EXPECT_EQ(signIn("OWNER@dustline.example", "127.0.0.1"), 200);
  // The counts live in the database: a restarted server still makes the attacker wait.
  Database again(dbPath());
  Accounts restarted(again, [this] { return now.load(); });
  EXPECT_EQ(restarted.signIn({{"email", "owner@dustline.example"}, {"password", "guess"}}, "127.0.0.2").status, 429);
}

// A pair's free failures, then waits that double, cleared by a success. An unknown e-mail is
// answered exactly as a known one until the known one's success, so the throttle tells nothing
// about who has an account.
TEST_P(RateLimitTest, APairWaitsLongerAfterEachFailureUntilItSucceeds) {
  // Only this address signs up; the other in the loop has no account, and the same steps must give
  // it the same answers.
  signUp("known@dustline.example");
  // Each wait counts from the step before. After the fifth failure the wait is 2 s: an attempt at
  // 0 s and one at 1 s are refused, and the one at 2 s is heard. Attempts answered 429 neither add
  // a failure nor restart the wait. Some of them carry the right password, which shows that the
  // wait comes before the password check.
  const struct Step {
    std::int64_t wait;  // seconds the clock moves first
    bool right;         // the right password of the known account
    int status;
  } steps[] = {
      {0, false, 400}, {0, false, 400}, {0, false, 400}, {0, false, 400}, {0, false, 400},  // five free
      {0, false, 429}, {1, true, 429},  {1, false, 400},                                    // waited 2 s
      {3, false, 429}, {1, false, 400},                                                     // waited 4 s
      {7, true, 429},  {1, true, 200},                                                      // waited 8 s
      {0, false, 400}, {0, false, 400}, {0, false, 400}, {0, false, 400}, {0, false, 400},  // cleared
      {0, false, 429},
  };
  for (const char* email : {"unknown@dustline.example", "known@dustline.example"}) {
    const bool known = std::string(email).starts_with("known");
    int i = 0;
    for (const Step& s : steps) {
      // An unknown e-mail has no right password, so its run ends where the known account would
      // succeed.
      if (!known && s.status == 200) break;
      now += s.wait;
      EXPECT_EQ(signIn(email, "10.0.0.7", s.right ? kPassword : "wrong-horse"), s.status) << email << " step " << i;
      ++i;
    }
    // Both e-mails use one address, so the hour's gap keeps the first run's attempts out of the
    // address's count for the second.
    now += 3600;
  }
}

TEST(SignInThrottle, WaitsDoubleFromTheFifthFailureUpToAQuarterHour) {
  // This test has no fixture behind it, so it starts the secrets library itself before using the
  // database.
  ASSERT_TRUE(Secrets::init());
  Database db(":memory:");
  const SignInThrottle t(db, [] { return std::int64_t{0}; }, {});
  // From the fifth failure the wait is 2 to the power of failures minus 4: 9 gives 2^5 = 32 and 13
  // gives 2^9 = 512. For 14 that would be 1024, so the cap of 900 takes over, and 1000 failures
  // show that the doubling does not overflow.
  const std::pair<std::int64_t, std::int64_t> waits[] = {{0, 0},    {4, 0},    {5, 2},    {6, 4},     {9, 32},
                                                         {13, 512}, {14, 900}, {15, 900}, {1000, 900}};
  for (auto [failures, seconds] : waits) EXPECT_EQ(t.waitAfter(failures), seconds) << failures << " failures";
}

// One address may not spray guesses over many accounts; others are not held back by it.
TEST_P(RateLimitTest, OneAddressHasACeilingOverEveryAccount) {
  signUp("target@dustline.example");
  // Each e-mail fails only once, far from the wait of its own pair, so only the count for the
  // address can cause the 429 that follows. That refusal meets the right password too.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(signIn("p" + std::to_string(i) + "@dustline.example", "10.0.0.9"), 400);
  EXPECT_EQ(signIn("target@dustline.example", "10.0.0.9"), 429) << "thirty a minute";
  EXPECT_EQ(signIn("target@dustline.example", "10.0.0.10"), 200);
  now += 60;
  EXPECT_EQ(signIn("target@dustline.example", "10.0.0.9"), 200) << "a minute later it may try again";

  // Sign-ups have their ceiling per address too; through HTTP the address is the peer's own.
  for (int i = 0; i < 10; ++i) post("/v1/accounts:signUp", {{"email", "bad"}, {"password", kPassword}});
  // The ten sign-ups before it were refused for their e-mail but still count, so this valid one,
  // the eleventh, is turned away.
  const Answer flood = post("/v1/accounts:signUp", {{"email", "late@dustline.example"}, {"password", kPassword}});
  EXPECT_EQ(flood.status, 429);
  EXPECT_EQ(flood.body["error"]["message"], "TOO_MANY_ATTEMPTS_TRY_LATER");
  EXPECT_EQ(flood.body["error"]["code"], 429);
}

using DeleteTest = CloudOnEveryBackend;

namespace {
// Rows that still name the uid, table by table.
std::map<std::string, std::int64_t> rowsOf(const std::string& dbFile, const std::string& uid) {
  // Opens the database file on its own connection, so the counts are of what has been committed.
  Database db(dbFile);
  std::map<std::string, std::int64_t> rows;
  db.read([&](Database& d) {
    for (const char* table : {"accounts", "sessions", "auth_codes", "achievements", "scores"}) {
      auto q = d.prepare(std::string("SELECT COUNT(*) FROM ") + table + " WHERE uid = ?");
      q.bind(1, uid).step();
      rows[table] = q.integer(0);
    }
    // Tokens are reached through their session, which is what carries the uid.
    auto t = d.prepare("SELECT COUNT(*) FROM tokens t JOIN sessions s ON s.id = t.session WHERE s.uid = ?");
    t.bind(1, uid).step();
    rows["tokens"] = t.integer(0);
  });
  return rows;
}
}  // namespace

// Two accounts get the same data and one is deleted. The checks then cover what must be gone, what
// the other account must keep, and how the freed e-mail behaves when it is used again.
TEST_P(DeleteTest, RemovesTheAccountAndAllItHadInOneGo) {
  const std::string record = "server_1/users/gone@dustline_example",
                    otherRecord = "server_1/users/stays@dustline_example";
  const json gone = signUp("gone@dustline.example", "Gone");
  const json stays = signUp("stays@dustline.example", "Stays");
  // A second session lets the deletion be asked for with one session's token while the other's
  // tokens are watched too.
  const Answer second =
      post("/v1/accounts:signInWithPassword", {{"email", "gone@dustline.example"}, {"password", kPassword}});
  const Answer code = post("/v1/games:signIn", json::object(), gone["idToken"]);
  for (const json* u : {&gone, &stays}) {
    const std::string key = u == &gone ? record : otherRecord;
    ASSERT_EQ(call("PUT", node(key, (*u)["idToken"]), R"({"coins":"5","mis":{"1":"3"}})").status, 200);
    ASSERT_EQ(post("/v1/games/achievements/achievement_10_confirmed:increment", {{"steps", 3}}, (*u)["idToken"]).status,
              200);
    ASSERT_EQ(post("/v1/games/leaderboards/leaderboard_total_score/scores", {{"score", 40}}, (*u)["idToken"]).status,
              200);
  }
  const std::string uid = gone["localId"];
  // One session is from the sign-up and one from the sign-in. Seeing them here makes the zero
  // counts after the deletion meaningful.
  ASSERT_EQ(rowsOf(dbPath(), uid)["sessions"], 2);

  testing::internal::CaptureStderr();
  const Answer deleted = post("/v1/accounts:delete", {{"idToken", second.body["idToken"]}});
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(deleted.status, 200) << deleted.body.dump();
  EXPECT_EQ(deleted.body, json::object());
  EXPECT_NE(log.find("account deleted uid=" + uid), std::string::npos) << log;
  EXPECT_EQ(log.find("gone@dustline"), std::string::npos) << "logs name users by uid";
  for (const auto& [table, rows] : rowsOf(dbPath(), uid)) EXPECT_EQ(rows, 0) << table;

  auto refresh = [&](const json& token) {
    return post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", token}}).body["error"]["message"];
  };
  // A refresh token of a deleted account is told apart from one that never existed, so a client
  // can learn that the account is gone.
  EXPECT_EQ(refresh(gone["refreshToken"]), "USER_NOT_FOUND") << "every session of the account";
  EXPECT_EQ(refresh(second.body["refreshToken"]), "USER_NOT_FOUND");
  EXPECT_EQ(refresh("made-up"), "INVALID_REFRESH_TOKEN");
  EXPECT_EQ(call("GET", node(record, gone["idToken"])).status, 401) << "its ID tokens are dead";
  EXPECT_EQ(call("GET", "/v1/games/achievements", "", gone["idToken"]).status, 401);
  EXPECT_EQ(post("/v1/accounts:signInWithIdp", {{"serverAuthCode", code.body["serverAuthCode"]}}).status, 400);
  EXPECT_EQ(post("/v1/accounts:signInWithPassword", {{"email", "gone@dustline.example"}, {"password", kPassword}})
                .body["error"]["message"],
            "INVALID_LOGIN_CREDENTIALS");

  // The other account keeps everything; the board no longer lists the deleted one.
  EXPECT_EQ(call("GET", node(otherRecord, stays["idToken"])).body["coins"], "5");
  const Answer board = call("GET", "/v1/games/leaderboards/leaderboard_total_score/scores", "", stays["idToken"]);
  ASSERT_EQ(board.body["top"].size(), 1u);
  EXPECT_TRUE(board.body["top"][0]["own"]) << "the one left is the caller's";
  const Answer theirs = call("GET", "/v1/games/achievements", "", stays["idToken"]);
  EXPECT_EQ(theirs.body["achievements"][0]["currentSteps"], 3);

  // The e-mail signs up afresh: a new account with nothing of the old one.
  const json again = signUp("gone@dustline.example", "Again");
  // The e-mail is the same but the uid must be new, otherwise anything still kept under the old
  // uid would pass to the new account.
  EXPECT_NE(again["localId"], gone["localId"]);
  EXPECT_EQ(call("GET", node(record, again["idToken"])).body, nullptr);
  EXPECT_EQ(call("GET", "/v1/games/leaderboards/leaderboard_total_score/scores", "", again["idToken"]).body["own"],
            nullptr);
  EXPECT_EQ(refresh(gone["refreshToken"]), "USER_NOT_FOUND") << "the old sessions stay dead";

  // The tombstone holds hashes only, and only as long as the tokens would have lived.
  now += Accounts::kRefreshTokenSeconds;
  signUp("later@dustline.example");
  EXPECT_EQ(refresh(gone["refreshToken"]), "INVALID_REFRESH_TOKEN");
}

// Writers keep patching their record while the account is deleted: once the deletion is answered,
// none of their writes may land, however they interleave with it.
TEST_P(DeleteTest, NoWriteRacingTheDeletionBringsTheRecordBack) {
  // Each round uses a new account and so a new record, which gives the deletion and the writers
  // eight separate chances to interleave badly.
  constexpr int kRounds = 8, kWriters = 4;
  for (int round = 0; round < kRounds; ++round) {
    const std::string email = "racer" + std::to_string(round) + "@dustline.example";
    const std::string record = "server_1/users/" + Rules::userKey(email);
    const json account = signUp(email);
    const std::string token = account["idToken"];
    // The writers hold references to these locals, so every thread must be joined before the round
    // ends.
    std::atomic<int> landed{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        // Each writer has its own client and so its own connection, which lets the requests
        // overlap on the server.
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(10);
        for (int i = 0; !stop; ++i) {
          const auto r = client.Patch(node(record, token), "{\"w" + std::to_string(w) + "\":" + std::to_string(i) + "}",
                                      "application/json");
          // The first refused patch ends the writer; after the deletion its token is dead, so that
          // is the usual way out.
          if (!r || r->status != 200) return;
          ++landed;
        }
      });
    // Waits until four patches have landed in all, so the deletion meets writers at work. The
    // deadline keeps a server that never answers from hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (landed < kWriters && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    const int deleted = post("/v1/accounts:delete", {{"idToken", token}}).status;
    stop = true;
    for (auto& t : writers) t.join();
    // The check stands after the joins because a failed ASSERT returns at once, and destroying a
    // thread that is still joinable would end the whole test program.
    ASSERT_EQ(deleted, 200) << "round " << round << ": the deletion never got its turn";
    // Starting from -1 means that a read which never sets the count fails the check instead of
    // passing as zero.
    std::int64_t rows = -1;
    database().read([&](Database& d) {
      auto q = d.prepare("SELECT COUNT(*) FROM tree WHERE path LIKE ?");
      // The trailing % takes in the record itself and every path below it.
      q.bind(1, record + "%").step();
      rows = q.integer(0);
    });
    EXPECT_EQ(rows, 0) << "round " << round << ": a write came after the deletion";
  }
}

// Each refusal gets the same status and the same message, so the answer does not tell which kind
// of bad token was sent.
TEST_P(DeleteTest, NeedsALiveIdToken) {
  signUp("keep@dustline.example");
  const json expired = signUp("old@dustline.example");
  // The account signs in again after this move, so one account has both an expired and a live ID
  // token, and only the age of the token differs.
  now += Accounts::kIdTokenSeconds;
  const json fresh =
      post("/v1/accounts:signInWithPassword", {{"email", "old@dustline.example"}, {"password", kPassword}}).body;
  const struct {
    const char* what;
    json body;
  } refusals[] = {
      {"no token", json::object()},
      {"not a string", {{"idToken", 7}}},
      {"made up", {{"idToken", "made-up"}}},
      {"a refresh token", {{"idToken", fresh["refreshToken"]}}},
      {"an ID token that has run out", {{"idToken", expired["idToken"]}}},
  };
  for (const auto& r : refusals) {
    const Answer a = post("/v1/accounts:delete", r.body);
    EXPECT_EQ(a.status, 400) << r.what;
    EXPECT_EQ(a.body, json({{"error", {{"code", 400}, {"message", "INVALID_ID_TOKEN"}}}})) << r.what;
  }
  EXPECT_EQ(call("POST", "/v1/accounts:delete", "{not json").status, 400);
  EXPECT_EQ(
      post("/v1/accounts:signInWithPassword", {{"email", "keep@dustline.example"}, {"password", kPassword}}).status,
      200)
      << "nothing was deleted";
  EXPECT_EQ(post("/v1/accounts:delete", {{"idToken", fresh["idToken"]}}).status, 200);
  // The token died with the account, so sending the same request again is refused like any other
  // bad token.
  EXPECT_EQ(post("/v1/accounts:delete", {{"idToken", fresh["idToken"]}}).status, 400) << "once";
}

// The suites are registered by the name written here, even where two names stand for the same
// fixture type, so each needs a line of its own to run on the backends.
INSTANTIATE_TEST_SUITE_P(, AccountsTest, kEveryBackend, backendName);

INSTANTIATE_TEST_SUITE_P(, RateLimitTest, kEveryBackend, backendName);

INSTANTIATE_TEST_SUITE_P(, DeleteTest, kEveryBackend, backendName);
