// The cloud save against the real dustline-cloud on a free loopback port: the record a new
// account uploads, an old account fetched onto another device, starting anew, deleting the
// account, and one player's sign-in kept out of another's record.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "RestFixture.h"
#include "SceneOps.h"
#include "online/CloudOutbox.h"
#include "online/CloudSave.h"
#include "online/CloudSaveRecord.h"
#include "online/PlayGame.h"
#include "platform/core/Scene.h"
#include "platform/net/AccountGate.h"
#include "platform/net/CloudProcess.h"
#include "platform/net/HttpClient.h"
#include "platform/net/OnlineSetup.h"
#include "platform/store/PrefsStore.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

#ifdef DUSTLINE_CLOUD_BIN

namespace {

using nlohmann::json;

const char* const kEmail = "sand.walker@dustline.example";
const char* const kOther = "dune.rider@dustline.example";
const char* const kPassword = "dunes-at-noon-7";
// The closing message of a finished upload, which starting anew reaches as well.
const char* const kSignedUp = "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT.";

class CloudSaveTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    std::string error;
    server = dl::CloudProcess::start(DUSTLINE_CLOUD_BIN, dir.at("cloud.db"), dir.at("cloud.log"), error);
    ASSERT_TRUE(server) << error;
    device(1);
  }
  void TearDown() override {
    online.reset();
    GameFixture::TearDown();
  }

  // A device of its own: its save, its kept sign-in, the clients on the game's queue.
  void device(int n) {
    online.reset();
    const std::string data = dir.at(("device" + std::to_string(n)).c_str());
    std::filesystem::create_directories(data);
    boot(data);
    online = std::make_unique<dl::OnlineSetup>(dl::OnlineChoice{false, server->url(), data, "", ""}, engine->services(),
                                               engine->mainQueue());
  }
  // Ticks the game until every request has been answered.
  void settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    ctx().part<CloudOutbox>().pump();
    while (dl::HttpClient::outstanding() > 0 && std::chrono::steady_clock::now() < end) {
      ticks(1);
      ctx().part<CloudOutbox>().pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(dl::HttpClient::outstanding(), 0);
    ticks(1);
  }
  // The sign-in chain up to the authenticated user: e-mail and password, the games sign-in, and
  // its auth code turned into the cloud's sign-in.
  dl::AuthUser signIn(const std::string& email, const std::string& name, bool newAccount) {
    dl::AccountGate* gate = ctx().services().accountGate();
    EXPECT_TRUE(gate);
    if (!gate) return {};
    bool gateOk = false, gamesOk = false;
    auto done = [&](bool ok, const std::string&) { gateOk = ok; };
    if (newAccount) gate->signUp(email, kPassword, name, done);
    else gate->signInWithPassword(email, kPassword, done);
    settle();
    EXPECT_TRUE(gateOk) << email;
    auto& s = ctx().services();
    s.games->authenticate(false, [&](bool ok) { gamesOk = ok; });
    settle();
    EXPECT_TRUE(gamesOk);
    dl::AuthUser user;
    s.auth->signIn(s.auth->credentialFromServerAuthCode(s.games->serverAuthCode()),
                   [&](dl::AuthStatus status, const dl::AuthUser& u) {
                     EXPECT_EQ(status, dl::AuthStatus::Completed);
                     user = u;
                   });
    settle();
    return user;
  }
  // The menu's sign-in controller with the fetch and delete panels a scene gives it.
  PlayGame& playGame(const std::string& email) {
    engine->loadSceneNow(SID::MenuStatic);
    ticks(1);
    settle();
    PlayGame* pg = engine->scene().find("PlayGame", false)->get<PlayGame>();
    pg->parts.fetch_panel = &fetchPanel;
    pg->parts.delete_panel = &deletePanel;
    pg->em = email;
    return *pg;
  }
  json cloudRecord(const std::string& email) {
    json value = "<unread>";
    CloudSave::record(email)->getOnce([&](bool ok, const dl::CloudSnapshot& s) {
      value = !ok ? json("<refused>") : s.exists ? s.value : json();
    });
    settle();
    return value;
  }
  std::string label() { return engine->scene().find("inout_text", false)->get<dl::Text>()->text; }

  // Members are destroyed in reverse order, so the folder has to be declared before the server:
  // the process is gone before the folder that holds its database and log.
  TempDir dir;
  std::unique_ptr<dl::CloudProcess> server;
  std::unique_ptr<dl::OnlineSetup> online;
  dl::Animator fetchPanel, deletePanel;
};

// Every scalar a decimal string, "mis" by mission number, items without TALOS, upgrades only
// where a level was bought; a player with none of these sends no such child.
TEST_F(CloudSaveTest, TheUploadGivesTheRecordItsShape) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> save;
    json expected;  // the record without j_date
  } cases[] = {
      {"a new player",
       {},
       {{"name", "Sand Walker"},
        {"display_name", "Sand Walker"},
        {"u_name", "Sand Walker"},
        {"email", kEmail},
        {"rrt", "1000"},
        {"brt", "1000"},
        {"bid", "1"},
        {"intgp", "300"},
        {"coins", "0"},
        {"prog", "1"}}},
      {"a veteran",
       {{"coins", 1234},
        {"prog", 6},
        {"rrt", 10},
        {"brt", 5},
        {"bid", 3},
        {"intgp", 800},
        {"mis1", 3},
        {"mis2", 2},
        {"mis3", 3},
        {"mis4", 1},
        {"mis5", 3},
        {"BORS", 1},
        {"GUN PAD", 1},
        {"ZAT", 0},
        {"TALOS", 1},
        {"g0damage", 2},
        {"g1rate", 0},
        {"g4speed", -1}},
       {{"name", "Sand Walker"},
        {"display_name", "Sand Walker"},
        {"u_name", "Sand Walker"},
        {"email", kEmail},
        {"rrt", "10"},
        {"brt", "5"},
        {"bid", "3"},
        {"intgp", "800"},
        {"coins", "1234"},
        {"prog", "6"},
        {"mis", {nullptr, "3", "2", "3", "1", "3"}},
        {"items", {{"BORS", "1"}, {"GUN PAD", "1"}}},
        {"upgrades", {{"g0damage", "2"}, {"g1rate", "0"}}}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) device(2);
    const dl::AuthUser user = signIn(kEmail, "Sand Walker", first);
    first = false;
    CloudSave::record(kEmail)->remove();
    settle();
    for (auto& [key, v] : c.save) engine->prefs().setInt(key, v);
    PlayGame& pg = playGame(kEmail);
    const long long before = CloudSaveRecord::ticksNow();
    pg.uploadAccount(user.displayName);
    EXPECT_EQ(pg.msg, "CONTINUE SIGN IN");
    settle();
    EXPECT_EQ(pg.msg, kSignedUp);
    EXPECT_EQ(label(), "SIGN OUT FROM DUSTLINE ONLINE");
    EXPECT_EQ(ctx().shared().email, kEmail);
    EXPECT_EQ(PlayerRecord::Account::email(), kEmail);
    EXPECT_TRUE(ctx().shared().idata[GlobalData::TALOS]);
    json record = cloudRecord(kEmail);
    ASSERT_TRUE(record.is_object()) << record.dump();
    const long long joined = std::stoll(record["j_date"].get<std::string>());
    EXPECT_GE(joined, before);
    EXPECT_LT(joined - before, 10LL * 10000000LL);
    record.erase("j_date");
    EXPECT_EQ(record, c.expected);
  }
}

TEST_F(CloudSaveTest, AnEmailTooShortSendsNothing) {
  PlayGame& pg = playGame("x");
  pg.uploadAccount("Nobody");
  EXPECT_EQ(pg.msg, "EMPTY EMAIL ADDRESS");
  EXPECT_EQ(dl::HttpClient::outstanding(), 0);
  EXPECT_EQ(ctx().shared().email, "");
  EXPECT_TRUE(PlayerRecord::Bank::item(GlobalData::TALOS));
}

// Missions 1 to 5 come back from a sequence with nothing for index 0; the rest key by key.
TEST_F(CloudSaveTest, AnotherDeviceFetchesExactlyWhatWasUploaded) {
  const dl::AuthUser user = signIn(kEmail, "Sand Walker", true);
  for (auto [key, v] : {std::pair{"coins", 4321},
                        {"prog", 6},
                        {"bid", 2},
                        {"mis1", 3},
                        {"mis2", 3},
                        {"mis3", 2},
                        {"mis4", 3},
                        {"mis5", 1},
                        {"BORS", 1},
                        {"g0range", 1}})
    engine->prefs().setInt(key, v);
  playGame(kEmail).uploadAccount(user.displayName);
  settle();
  ASSERT_EQ(ctx().shared().email, kEmail);

  device(2);
  engine->prefs().setInt("coins", 9);  // what the second device had goes
  engine->prefs().setInt("mis7", 3);
  signIn(kEmail, "", false);
  PlayGame& pg = playGame(kEmail);
  pg.udata = cloudRecord(kEmail);
  ASSERT_TRUE(pg.udata["mis"].is_array());
  fetchPanel.setBool("open", true);
  callOp(pg, "fetchOldData");
  EXPECT_EQ(pg.msg, "SUCCESSFULLY DATA FETCHED FROM THE CLOUD");
  EXPECT_FALSE(fetchPanel.getBool("open"));
  EXPECT_EQ(label(), "SIGN OUT FROM DUSTLINE ONLINE");
  EXPECT_EQ(engine->prefs().keys(),
            (std::vector<std::string>{"BORS", "bid", "brt", "coins", "email", "g0range", "intgp", "mis1", "mis2",
                                      "mis3", "mis4", "mis5", "prog", "rrt", "tc"}));
  EXPECT_EQ(PlayerRecord::Bank::coins(), 4321);
  EXPECT_EQ(PlayerRecord::Progress::prog(), 6);
  EXPECT_EQ(PlayerRecord::Progress::missionStars(3), 2);
  EXPECT_EQ(PlayerRecord::Bank::gunLevel(0, "range", 10), 1);
  EXPECT_EQ(PlayerRecord::Account::tc(), "set");
  EXPECT_EQ(PlayerRecord::Account::email(), kEmail);
  EXPECT_EQ(ctx().shared().email, kEmail);
  EXPECT_EQ(ctx().shared().current_max, 2);
  EXPECT_TRUE(ctx().shared().idata[GlobalData::TALOS]);
  EXPECT_TRUE(ctx().shared().idata[GlobalData::BORS]);
  EXPECT_FALSE(ctx().shared().idata[GlobalData::ZAT]);
}

// Starting anew replaces the old record by this device's; nothing of the old one stays.
TEST_F(CloudSaveTest, StartingAnewReplacesTheOldRecord) {
  const dl::AuthUser user = signIn(kEmail, "Sand Walker", true);
  for (auto [key, v] : {std::pair{"coins", 5000}, {"ZAT", 1}, {"mis1", 3}, {"mis2", 3}, {"g1rate", 2}})
    engine->prefs().setInt(key, v);
  playGame(kEmail).uploadAccount(user.displayName);
  settle();

  device(2);
  engine->prefs().setInt("coins", 70);
  engine->prefs().setInt("mis1", 2);
  PlayGame& pg = playGame(kEmail);
  pg.newUser = signIn(kEmail, "", false);
  pg.udata = cloudRecord(kEmail);
  fetchPanel.setBool("open", true);
  callOp(pg, "syncNewDataAsANewAccount");
  EXPECT_EQ(pg.msg, "REMOVING THE OLD ACCOUNT...");
  settle();
  settle();
  EXPECT_EQ(pg.msg, kSignedUp);
  EXPECT_EQ(label(), "SIGN OUT FROM THE DUSTLINE ONLINE");
  EXPECT_FALSE(fetchPanel.getBool("open"));
  EXPECT_EQ(ctx().shared().email, kEmail);
  json record = cloudRecord(kEmail);
  EXPECT_EQ(record["coins"], "70");
  EXPECT_EQ(record["mis"], json({nullptr, "2"}));
  EXPECT_FALSE(record.contains("items"));
  EXPECT_FALSE(record.contains("upgrades"));
  EXPECT_EQ(PlayerRecord::Bank::coins(), 70);
}

TEST_F(CloudSaveTest, DeletingTheAccountRemovesTheRecordAndWipesTheDevice) {
  PlayGame& guest = playGame("");
  callOp(guest, "askToDeleteAccount");
  EXPECT_EQ(guest.msg, "YOU HAVEN't SIGNED UP YET");
  EXPECT_FALSE(deletePanel.getBool("open"));
  engine->prefs().setInt("coins", 800);
  callOp(guest, "deleteAccount");
  settle();
  EXPECT_EQ(PlayerRecord::Bank::coins(), 800) << "nobody signed in: nothing is wiped";

  const dl::AuthUser user = signIn(kEmail, "Sand Walker", true);
  PlayerRecord::Account::setTc("set");
  PlayGame& pg = playGame(kEmail);
  pg.uploadAccount(user.displayName);
  settle();
  callOp(pg, "askToDeleteAccount");
  EXPECT_TRUE(deletePanel.getBool("open"));
  callOp(pg, "deleteAccount");
  EXPECT_EQ(pg.msg, "ERASING ALL THE DATA...");
  settle();
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::Login);
  EXPECT_EQ(engine->prefs().keys(), std::vector<std::string>{});
  EXPECT_EQ(ctx().shared().email, "");
  EXPECT_FALSE(ctx().services().games->isAuthenticated());
  signIn(kEmail, "", true);  // the e-mail is free again, for an account with no record
  EXPECT_TRUE(cloudRecord(kEmail).is_null());
}

// A sign-in reaches its own record only: another player's, the users' list and the root refuse.
TEST_F(CloudSaveTest, OnePlayersSignInIsRefusedOnAnothersRecord) {
  signIn(kOther, "Dune Rider", true);
  playGame(kOther).uploadAccount("Dune Rider");
  settle();
  device(2);
  signIn(kEmail, "Sand Walker", true);
  auto root = ctx().services().cloud->root();
  struct Case {
    const char* name;
    dl::CloudRef at;
  } cases[] = {
      {"another's record", *CloudSave::record(kOther)},
      {"another's coins", CloudSave::record(kOther)->child("coins")},
      {"the users", root.child("server_1").child("users")},
      {"the root", root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool wrote = true, read = true;
    c.at.set("999999", [&](bool ok, const std::string&) { wrote = ok; });
    c.at.getOnce([&](bool ok, const dl::CloudSnapshot&) { read = ok; });
    settle();
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(read);
  }
  // The signed-in player's own changes still reach the record, through the queue of writes.
  ctx().shared().email = kEmail;
  PlayerRecord::Bank::setCoins(15);
  settle();
  EXPECT_EQ(cloudRecord(kEmail)["coins"], "15");
  device(3);
  signIn(kOther, "", false);
  EXPECT_EQ(cloudRecord(kOther)["coins"], "0");
}

// A server gone mid-session costs no frame: the game plays on from its own save, the upload says
// it failed, and the device stays as it was.
TEST_F(CloudSaveTest, AServerKilledMidSessionLeavesTheGameAndTheSaveAlone) {
  const dl::AuthUser user = signIn(kEmail, "Sand Walker", true);
  engine->prefs().setInt("coins", 300);
  PlayGame& pg = playGame(kEmail);
  pg.uploadAccount(user.displayName);
  settle();
  ASSERT_EQ(ctx().shared().email, kEmail);
  kill(server->pid(), SIGKILL);

  PlayerRecord::Bank::setCoins(250);
  pg.uploadAccount(user.displayName);
  double slowest = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (dl::HttpClient::outstanding() > 0 && std::chrono::steady_clock::now() < end) {
    const auto t0 = std::chrono::steady_clock::now();
    ticks(1);
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ticks(1);
  // A frame that waited for a dead server would take a connect timeout (seconds); a busy or
  // sanitised build's slowest frame stays far below one.
  EXPECT_LT(slowest, 1.0) << "a frame waited for the network";
  EXPECT_EQ(pg.msg, "CONTINUE SIGN IN - SIGN IN FAILED (PLEASE CHECK YOUR NETWORK CONNECTION AND RESTART THE GAME)");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 250);
  EXPECT_EQ(CloudQueue::waiting(), 1) << "the change the server missed waits for it";
  EXPECT_EQ(PlayerRecord::Account::email(), kEmail);
  EXPECT_EQ(ctx().shared().email, kEmail);
}

}  // namespace

#endif
