// The REST clients against the real dustline-cloud on a free loopback port, one server per test.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "RestFixture.h"
#include "platform/net/CloudProbe.h"
#include "platform/net/CloudProcess.h"
#include "platform/net/OfflineServices.h"
#include "platform/net/OnlineSetup.h"
#include "platform/net/Services.h"
#include "platform/net/UserCloud.h"

#ifdef DUSTLINE_CLOUD_BIN

namespace {

using nlohmann::json;

// Mixed case on purpose, so that the lower-casing shows when the address is read back.
const char* const kEmail = "Sand.Walker@dustline.example";
const char* const kKey = "sand_walker@dustline_example";  // the server keeps e-mails in lower case
const char* const kPassword = "dunes-at-noon-7";

class RestServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // On failure start gives back nothing and the reason is in error. A fatal failure in SetUp
    // makes the framework skip the test body, so the tests may use server and clients without
    // checking them.
    server = dl::CloudProcess::start(DUSTLINE_CLOUD_BIN, dir.at("cloud.db"), dir.at("cloud.log"), error);
    ASSERT_TRUE(server) << error;
    clients = std::make_unique<RestClients>(server->url(), tokenFile());
  }
  std::string tokenFile() const { return dir.at("cloud_token"); }
  // Same server and same token file but nothing remembered in memory, which is what a restarted
  // game would have.
  std::unique_ptr<RestClients> freshClients() { return std::make_unique<RestClients>(server->url(), tokenFile()); }

  // Sign-up, games sign-in, and the auth code turned into the cloud's sign-in.
  void signInFully(RestClients& c) {
    // The order is fixed: sign-up leaves a kept sign-in, the games sign-in uses it and yields a
    // server auth code, and the cloud sign-in spends that code. The ASSERT macros return from this
    // helper only, which is why it has to be void.
    Answer up, games, user;
    c.games.signUp(kEmail, kPassword, "Sand Walker", up.gate());
    ASSERT_TRUE(c.await(up) && up.ok) << up.error;
    c.games.authenticate(false, games.flag());
    ASSERT_TRUE(c.await(games) && games.ok);
    c.auth.signIn(c.auth.credentialFromServerAuthCode(c.games.serverAuthCode()), user.auth());
    ASSERT_TRUE(c.await(user));
    ASSERT_EQ(user.status, dl::AuthStatus::Completed);
  }
  // The signed-in player's own branch, server_1/users/sand_walker@dustline_example. The path is
  // built from constants, so it can also be named while nobody is signed in.
  dl::CloudRef own(RestClients& c) { return c.cloud.root().child("server_1").child("users").child(kKey); }

  // Members are destroyed in reverse order: the clients go first, then the server they talk to,
  // and last the directory holding its database and log.
  TempDir dir;
  std::unique_ptr<dl::CloudProcess> server;
  std::unique_ptr<RestClients> clients;
};

TEST_F(RestServicesTest, SignUpGivesTheChainItsCodeAndTheCodeWorksOnce) {
  RestClients& c = *clients;
  Answer up, games, user, again;
  c.games.signUp(kEmail, kPassword, "Sand Walker", up.gate());
  ASSERT_TRUE(c.await(up) && up.ok) << up.error;
  EXPECT_FALSE(c.games.isAuthenticated());  // only the games sign-in makes it so
  c.games.authenticateLocalUser(games.flag());
  ASSERT_TRUE(c.await(games) && games.ok);
  EXPECT_TRUE(c.games.isAuthenticated());
  EXPECT_EQ(c.games.email(), "sand.walker@dustline.example");
  const std::string code = c.games.serverAuthCode();
  EXPECT_FALSE(code.empty());
  // Reading the code takes it away, so a caller has to keep the first result.
  EXPECT_EQ(c.games.serverAuthCode(), "");
  const auto credential = c.auth.credentialFromServerAuthCode(code);
  c.auth.signIn(credential, user.auth());
  ASSERT_TRUE(c.await(user));
  EXPECT_EQ(user.status, dl::AuthStatus::Completed);
  EXPECT_EQ(user.user.displayName, "Sand Walker");
  EXPECT_FALSE(user.user.uid.empty());
  // The credential object is unchanged, but the server has already redeemed its code, so the same
  // sign-in now faults.
  c.auth.signIn(credential, again.auth());
  ASSERT_TRUE(c.await(again));
  EXPECT_EQ(again.status, dl::AuthStatus::Faulted);
}

TEST_F(RestServicesTest, RefusedAccountsSayWhyAndSignNobodyIn) {
  RestClients& c = *clients;
  Answer first;
  c.games.signUp(kEmail, kPassword, "Sand Walker", first.gate());
  ASSERT_TRUE(c.await(first) && first.ok);
  struct Case {
    const char* name;
    std::function<void(dl::AccountGate::Done)> attempt;
    // Only the start of the expected error. A wrong password and an unknown address share one
    // code, so the answer does not reveal whether an account exists.
    const char* error;
  } cases[] = {
      {"the same e-mail again", [&](auto d) { c.games.signUp(kEmail, "another-pass", "X", d); }, "EMAIL_EXISTS"},
      {"a wrong password", [&](auto d) { c.games.signInWithPassword(kEmail, "wrong-pass", d); },
       "INVALID_LOGIN_CREDENTIALS"},
      {"no account", [&](auto d) { c.games.signInWithPassword("nobody@x.example", kPassword, d); },
       "INVALID_LOGIN_CREDENTIALS"},
      {"not an e-mail", [&](auto d) { c.games.signUp("sand", kPassword, "X", d); }, "INVALID_EMAIL"},
      {"a short password", [&](auto d) { c.games.signUp("b@x.example", "abc", "X", d); }, "WEAK_PASSWORD"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Answer a;
    k.attempt(a.gate());
    ASSERT_TRUE(c.await(a));
    EXPECT_FALSE(a.ok);
    // rfind with position 0 is a prefix test, so the server may add an explanation after the code.
    EXPECT_EQ(a.error.rfind(k.error, 0), 0u) << a.error;
    // This matters in the two rows that send kPassword itself, "no account" and "not an e-mail":
    // an error must not echo what was typed.
    EXPECT_EQ(a.error.find(kPassword), std::string::npos);
  }
  // The first sign-in still stands.
  Answer games;
  // The silent sign-in relies on what the first sign-up kept, so it would fail if one of the five
  // refusals had wiped or replaced it.
  c.games.authenticate(false, games.flag());
  ASSERT_TRUE(c.await(games));
  EXPECT_TRUE(games.ok);
}

TEST_F(RestServicesTest, KeptSignInSignsInSilentlyUntilSignOutRemovesIt) {
  Answer up;
  clients->games.signUp(kEmail, kPassword, "Sand Walker", up.gate());
  ASSERT_TRUE(clients->await(up) && up.ok);
  struct stat st {};
  ASSERT_EQ(stat(tokenFile().c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone,
  // because whoever holds this file can sign in without a password.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(tokenFile());
  const std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept.find(kPassword), std::string::npos);

  auto next = freshClients();  // the next run of the game
  Answer silent;
  // With false the sign-in is silent: it has only the kept file to go by, as this client was never
  // given a password.
  next->games.authenticate(false, silent.flag());
  ASSERT_TRUE(next->await(silent));
  EXPECT_TRUE(silent.ok);
  EXPECT_EQ(next->games.email(), "sand.walker@dustline.example");
  // A silent sign-in also yields a code, so the cloud sign-in can follow without asking the
  // player.
  EXPECT_FALSE(next->games.serverAuthCode().empty());

  // Nothing is awaited here: the state in memory and the file must both be gone by the time the
  // call returns.
  next->games.signOut();
  EXPECT_FALSE(next->games.isAuthenticated());
  EXPECT_EQ(next->games.email(), "");
  EXPECT_FALSE(std::filesystem::exists(tokenFile()));
  Answer after;
  auto third = freshClients();
  third->games.authenticate(false, after.flag());
  ASSERT_TRUE(third->await(after));
  EXPECT_FALSE(after.ok);
}

TEST_F(RestServicesTest, AKeptSignInTheServerRefusesIsForgotten) {
  // The file is in the right place but holds a token the server never issued, so the refusal comes
  // from the server and not from a missing file.
  ASSERT_TRUE(dl::TokenFile(tokenFile()).write("not-a-token"));
  Answer a;
  clients->games.authenticate(false, a.flag());
  ASSERT_TRUE(clients->await(a));
  EXPECT_FALSE(a.ok);
  EXPECT_FALSE(clients->games.isAuthenticated());
  EXPECT_FALSE(std::filesystem::exists(tokenFile()));
}

TEST_F(RestServicesTest, ARunOutIdTokenIsRenewedOnce) {
  RestClients& c = *clients;
  signInFully(c);
  // Spoils only the ID tokens in memory, for the cloud and the games side alike. The means to
  // renew them stays intact, so the calls below should succeed without a new sign-in.
  c.session->auth.id = "run-out";
  c.session->games.id = "run-out";
  Answer write, score;
  // Both requests are started before either is awaited, so both set out with a stale token.
  own(c).child("coins").set("120", write.write());
  c.games.submitScore("leaderboard_total_score", 42, score.flag());
  ASSERT_TRUE(c.await(write) && c.await(score));
  EXPECT_TRUE(write.ok) << write.error;
  EXPECT_TRUE(score.ok);
  // Proves that the token was replaced, and not that the server let the stale one pass.
  EXPECT_NE(c.session->auth.id, "run-out");
}

// The account goes from one device, its ID token renewed first; the other device hears at its next
// request, once, and is signed out here and on disk.
TEST_F(RestServicesTest, DeletingTheAccountReachesTheOtherDeviceAtItsNextRequest) {
  RestClients& a = *clients;
  signInFully(a);
  Answer written;
  own(a).child("coins").set("120", written.write());
  ASSERT_TRUE(a.await(written) && written.ok);
  // The second device needs its own token file. Sharing the first one would let the deletion on
  // device a clear the file that device b is checked for at the end.
  RestClients b(server->url(), dir.at("cloud_token_b"));
  Answer in, games;
  b.games.signInWithPassword(kEmail, kPassword, in.gate());
  ASSERT_TRUE(b.await(in) && in.ok) << in.error;
  b.games.authenticate(false, games.flag());
  ASSERT_TRUE(b.await(games) && games.ok);

  // Makes the deletion meet a stale token, so it has to renew before it can go through.
  a.session->auth.id = "run-out";
  Answer deleted;
  a.auth.deleteUser(deleted.gate());
  ASSERT_TRUE(a.await(deleted));
  EXPECT_TRUE(deleted.ok) << deleted.error;

  // Nothing is pushed to a device: b can learn of the deletion only from the answer to a request
  // of its own.
  EXPECT_FALSE(b.games.takeAccountDeleted()) << "nothing asked yet";
  Answer listed;
  b.games.loadAchievements(listed.listed());
  ASSERT_TRUE(b.await(listed));
  EXPECT_FALSE(listed.ok);
  // Taking the notice also clears it, so the second take reports false and the player is told
  // once.
  EXPECT_TRUE(b.games.takeAccountDeleted());
  EXPECT_FALSE(b.games.takeAccountDeleted()) << "told once";
  EXPECT_FALSE(b.games.isAuthenticated());
  EXPECT_FALSE(std::filesystem::exists(dir.at("cloud_token_b")));

  // Nobody signed in has nothing to delete; the e-mail signs up afresh.
  Answer again, up;
  b.auth.deleteUser(again.gate());
  ASSERT_TRUE(b.await(again));
  EXPECT_FALSE(again.ok);
  // The same address would be answered with EMAIL_EXISTS if the account were still there, so this
  // also proves the deletion on the server.
  b.games.signUp(kEmail, kPassword, "Sand Walker", up.gate());
  ASSERT_TRUE(b.await(up) && up.ok) << up.error;
}

TEST_F(RestServicesTest, TreeRoundTripsGiveOneShapeForIndexedMaps) {
  RestClients& c = *clients;
  signInFully(c);
  // In these braces a list made up of pairs that start with a string becomes an object, and other
  // lists become arrays: {{"1", "3"}} is {"1":"3"}, while {nullptr, "3"} is [null,"3"].
  struct Case {
    const char* name;
    json before;  // set first, when not null
    const char* op;
    json value;
    // Maps keyed by array indexes come back as arrays with null in the gaps: {"2":"3","9":"1"}
    // reads as ten entries, "3" at index 2 and "1" at index 9. Keys such as "01" or "-1" are not
    // indexes, so that map keeps its shape.
    json read;  // null: nothing there
  } cases[] = {
      {"a decimal string", nullptr, "set", "1200", "1200"},
      {"a map of strings", nullptr, "set", {{"BORS", "1"}, {"ZAT", "1"}}, {{"BORS", "1"}, {"ZAT", "1"}}},
      {"dense mission stars", nullptr, "set", {{"1", "3"}, {"2", "2"}, {"3", "1"}}, {nullptr, "3", "2", "1"}},
      {"sparse mission stars",
       nullptr,
       "set",
       {{"2", "3"}, {"9", "1"}},
       {nullptr, nullptr, "3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "1"}},
      {"a nested indexed map", nullptr, "set", {{"mis", {{"0", "1"}, {"1", "2"}}}}, {{"mis", {"1", "2"}}}},
      {"keys that only look like numbers", nullptr, "set", {{"01", "a"}, {"-1", "b"}}, {{"01", "a"}, {"-1", "b"}}},
      {"an update keeps the other children",
       {{"coins", "5"}, {"prog", "2"}},
       "update",
       {{"prog", "3"}},
       {{"coins", "5"}, {"prog", "3"}}},
      {"an update of an indexed map", {{"1", "3"}}, "update", {{"2", "1"}}, {nullptr, "3", "1"}},
      {"remove", {{"coins", "5"}}, "remove", nullptr, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const dl::CloudRef at = own(c).child("probe");
    Answer before, wrote, read;
    if (!k.before.is_null()) {
      at.set(k.before, before.write());
      ASSERT_TRUE(c.await(before) && before.ok) << before.error;
    }
    // A std::string, so that the comparisons below look at the text and not at pointers.
    const std::string op = k.op;
    if (op == "set") at.set(k.value, wrote.write());
    if (op == "update") at.update(k.value, wrote.write());
    if (op == "remove") at.remove(wrote.write());
    ASSERT_TRUE(c.await(wrote));
    EXPECT_TRUE(wrote.ok) << wrote.error;
    at.getOnce(read.read());
    ASSERT_TRUE(c.await(read));
    EXPECT_TRUE(read.ok);
    // A null in the table means that the node must not exist, which is also how a removed one
    // reads.
    EXPECT_EQ(read.snapshot.exists, !k.read.is_null());
    if (!k.read.is_null()) {
      EXPECT_EQ(read.snapshot.value, k.read);
    }
    // The rows share one server and one node, so each has to leave it empty. Otherwise a leftover
    // child could turn up in the next row's result.
    Answer cleared;
    at.remove(cleared.write());
    ASSERT_TRUE(c.await(cleared));
  }
}

TEST_F(RestServicesTest, TheTreeKeepsItsRules) {
  RestClients& c = *clients;
  Answer announcement;
  // Read before anyone signs in. A missing value is still a successful read, with ok true and
  // exists false.
  c.cloud.root().child("server_1").child("on_msg").getOnce(announcement.read());
  ASSERT_TRUE(c.await(announcement));
  EXPECT_TRUE(announcement.ok);  // readable by anyone; nothing set yet
  EXPECT_FALSE(announcement.snapshot.exists);
  Answer anonymous;
  own(c).child("coins").set("9", anonymous.write());
  ASSERT_TRUE(c.await(anonymous));
  EXPECT_FALSE(anonymous.ok);
  EXPECT_FALSE(anonymous.error.empty());

  signInFully(c);
  Answer others, spaced;
  // A valid name in another player's branch: the path passes the client's own checks, so the
  // refusal comes from the server's rules.
  c.cloud.root().child("server_1").child("users").child("someone@else_example").set("1", others.write());
  ASSERT_TRUE(c.await(others));
  EXPECT_FALSE(others.ok);
  EXPECT_EQ(others.error, "Permission denied.");
  // Spaces, & and % are allowed in a name but have a meaning in a URL, so the write succeeds only
  // if the client encodes them.
  own(c).child("u name with spaces & 100%").set("kept", spaced.write());
  ASSERT_TRUE(c.await(spaced));
  EXPECT_TRUE(spaced.ok) << spaced.error;
}

TEST_F(RestServicesTest, GamesCallsReachTheServerOnlyWhenSignedIn) {
  RestClients& c = *clients;
  struct Case {
    const char* name;
    // Each row runs twice, first signed out and then signed in, so a call must not depend on what
    // an earlier pass left behind.
    std::function<void(Answer&)> call;
  } cases[] = {
      {"unlock", [&](Answer& a) { c.games.unlockAchievement("achievement_im_ready", a.flag()); }},
      {"increment", [&](Answer& a) { c.games.incrementAchievement("achievement_10_confirmed", 3, a.flag()); }},
      {"submit", [&](Answer& a) { c.games.submitScore("leaderboard_total_score", 500, a.flag()); }},
      {"load", [&](Answer& a) { c.games.loadPlayerScore("leaderboard_total_score", a.scored()); }},
      {"list", [&](Answer& a) { c.games.loadAchievements(a.listed()); }},
      {"top", [&](Answer& a) { c.games.loadTopScores("leaderboard_total_score", a.ranked()); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("signed out: ") + k.name);
    Answer a;
    k.call(a);
    // Even a call that can be refused on the spot must not answer before it returns.
    EXPECT_EQ(a.calls, 0);
    ASSERT_TRUE(c.await(a));
    EXPECT_FALSE(a.ok);
  }
  signInFully(c);
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("signed in: ") + k.name);
    Answer a;
    k.call(a);
    ASSERT_TRUE(c.await(a));
    EXPECT_TRUE(a.ok);
  }
  Answer lower, load, unknown;
  c.games.submitScore("leaderboard_total_score", 300, lower.flag());
  c.games.loadPlayerScore("leaderboard_total_score", load.scored());
  c.games.unlockAchievement("achievement_nobody_has", unknown.flag());
  ASSERT_TRUE(c.await(lower) && c.await(load) && c.await(unknown));
  // The 500 was submitted by the "submit" row in the signed-in pass; the 300 sent just above must
  // not replace it.
  EXPECT_EQ(load.score, 500);  // the board keeps the best
  // An achievement the server does not know is reported as done, because a failure would invite
  // the caller to keep retrying something that can never succeed.
  EXPECT_TRUE(unknown.ok) << "refused for good: nothing to send again";
}

// Gone within a few of the server's polls for games left.
bool goneWithin(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Signal 0 delivers nothing and only asks whether the process exists. A finished child still
  // counts as existing until its parent has reaped it.
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Asks once more, so that an exit during the last sleep still counts.
  return kill(pid, 0) != 0;
}

// The composition root's choice, with the game's own binary layout: build/server/dustline-cloud.
// The user's own server is found in the cloud home, seeded from an older game's data dir, shared
// by a second game, and outlives the game that started it while another still uses it.
TEST(OnlineSetupTest, TheUsersOwnServerIsSharedAndGoesWithTheLastGame) {
  // data plays the older game's folder and home the cloud home, kept apart so that the seeding
  // from one to the other can be seen.
  TempDir data, home;
  // Two steps up from the binary: build/server/dustline-cloud gives build.
  const auto buildDir = std::filesystem::path(DUSTLINE_CLOUD_BIN).parent_path().parent_path();
  // Uses the server binary as an admin tool to write a message into the old database before any
  // server runs. Finding that message later proves that the old data was taken over.
  const std::string seed = std::string(DUSTLINE_CLOUD_BIN) + " --db " + data.at("cloud.db") +
                           " admin set-message 'from the old folder' 2>/dev/null";
  ASSERT_EQ(std::system(seed.c_str()), 0);
  dl::MainThreadQueue queue;
  dl::Services services = dl::Services::offline(queue);
  // Declared outside the block so that the second game outlives the first, whose OnlineSetup is
  // destroyed at the closing brace.
  std::unique_ptr<dl::UserCloud> second;
  pid_t pid = 0;
  {
    dl::OnlineSetup online(dl::OnlineChoice{false, "", data.path.string(), buildDir.string(), home.path.string()},
                           services, queue);
    ASSERT_TRUE(online.ownServer());
    EXPECT_TRUE(online.ownServer()->startedHere());
    // Copied now because ownServer() goes away with online, while the process is still checked by
    // its pid afterwards.
    pid = online.ownServer()->pid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(online.url().rfind("http://127.0.0.1:", 0), 0u);
    struct stat st {};
    ASSERT_EQ(stat(home.at(dl::UserCloud::kDb).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(services.accountGate());
    Answer a;
    services.cloud->root().child("server_1").child("on_msg").getOnce(a.read());
    // There is no client bundle with an await here, so the queue is drained by hand for at most
    // five seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (a.calls == 0 && std::chrono::steady_clock::now() < end) queue.drain();
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.snapshot.value, "from the old folder") << "the old data dir's accounts came along";
    std::string error;
    second = dl::UserCloud::join(home.path.string(), DUSTLINE_CLOUD_BIN, "", error);
    ASSERT_TRUE(second) << error;
    // Joining through the same home has to find the running server, hence the same URL and no
    // process of its own.
    EXPECT_FALSE(second->startedHere());
    EXPECT_EQ(second->url(), online.url());
  }
  // Leaving the block took the online clients out again, so services is back to the offline ones
  // and usable without a server.
  EXPECT_TRUE(dynamic_cast<dl::OfflineGamesService*>(services.games.get()));
  EXPECT_TRUE(dynamic_cast<dl::OfflineCloudDatabase*>(services.cloud.get()));
  EXPECT_FALSE(services.accountGate());
  std::this_thread::sleep_for(std::chrono::seconds(5));  // beyond two of the server's polls
  EXPECT_EQ(kill(pid, 0), 0) << "the first game's quit left the second game's server running";
  EXPECT_TRUE(dl::CloudProbe::answers(second->url()));
  // The last user leaves here, and only now may the server end.
  second.reset();
  EXPECT_TRUE(goneWithin(pid, 20)) << "the server outlived the last game";
  EXPECT_FALSE(std::filesystem::exists(home.at(dl::UserCloud::kPortFile)));
}

TEST(OnlineSetupTest, OfflineWhenAskedOrWhenNoServerIsFound) {
  TempDir data;
  const auto buildDir = std::filesystem::path(DUSTLINE_CLOUD_BIN).parent_path().parent_path();
  // Each row has a single reason to stay offline: the first could find the binary but is told not
  // to, the second may go online but is given a build directory without a server in it.
  struct Case {
    const char* name;
    dl::OnlineChoice choice;
  } cases[] = {
      {"--offline", {true, "", data.path.string(), buildDir.string(), data.path.string()}},
      {"no binary", {false, "", data.path.string(), data.path.string(), data.path.string()}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    dl::MainThreadQueue queue;
    dl::Services services = dl::Services::offline(queue);
    dl::OnlineSetup online(k.choice, services, queue);
    EXPECT_EQ(online.url(), "");
    EXPECT_FALSE(online.ownServer());
    // The offline services set up before OnlineSetup must still be in place, so the game keeps
    // something that answers.
    EXPECT_TRUE(dynamic_cast<dl::OfflineGamesService*>(services.games.get()));
  }
}

}  // namespace

#endif
