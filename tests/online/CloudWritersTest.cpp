// Every place that changes a key the cloud keeps writes the new value to the signed-in player's
// record, one child at a time, through the queue of waiting writes; nothing while nobody is signed in.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "BattleOps.h"
#include "FakeServices.h"
#include "SceneOps.h"
#include "online/CloudOutbox.h"
#include "screens/Market.h"
#include "screens/Upgrades.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;
const std::string kUser = "server_1/users/ana_b@example_com/";

// Each case runs one change on a fresh engine whose games and cloud services are fakes, then
// compares the cloud's list of writes with the expected one.
class CloudWritersTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    install();
  }
  // The fakes in the services of the engine that runs now.
  void install() {
    auto& s = engine->services();
    s.games = std::make_unique<FakeGames>();
    auto c = std::make_unique<FakeCloud>(engine->mainQueue());
    // The plain pointer is taken before the move, because the services own the fake from then on.
    cloud = c.get();
    s.cloud = std::move(c);
    ctx().shared().db = cloud->root();
  }
  // The record as it stood before the change, which the cloud is taken to hold already.
  static void before(const std::function<void()>& set) {
    const std::string signedIn = ctx().shared().email;
    // With no email nobody counts as signed in, so the setters run here add no writes of their own
    // to the list under test.
    ctx().shared().email = "";
    set();
    ctx().shared().email = signedIn;
  }
  template <class Screen>
  Screen& screen(int sid, int coins) {
    // The balance goes in as the state before the change, so the only coins write a case can see
    // is that of the purchase.
    before([&] { PlayerRecord::Bank::setCoins(coins); });
    ctx().shared().loadShared();
    engine->loadSceneNow(sid);
    ticks(1);
    EXPECT_NE(Screen::g, nullptr);
    return *Screen::g;
  }
  void buy(int category, int row, int coins) {
    Market& m = screen<Market>(SID::Market, coins);
    callOp(m, "setCategory", category);
    callOp(m, "selGun", row);
    callOp(m, "unlockItem");
  }
  // The player starts with 100 coins. Ten lives earn three stars and 1050 coins, giving 1150;
  // seven earn two stars and 700, giving 800; zero is a loss. A previousStars of 0 leaves the
  // mission without a grade.
  MissionController& end(int mission, int life, int previousStars) {
    before([&] {
      PlayerRecord::Progress::setProg(mission);
      PlayerRecord::Bank::setCoins(100);
      if (previousStars) PlayerRecord::Progress::setMissionStars(mission, previousStars);
    });
    MissionController& m = enter(1, mission);
    m.session.life = life;
    m.finMission();
    return m;
  }

  FakeCloud* cloud = nullptr;
};

TEST_F(CloudWritersTest, EachChangeOfAKeptKeyReachesTheRecord) {
  struct Case {
    const char* name;
    std::function<void()> act;
    Writes writes;  // below the player's record, in order
  };
  // The lists are compared in order, so the sequence of writes counts as well as their values. The
  // balances give the prices: 2600 coins less a gun leave 100, so it costs 2500, and the refused
  // purchase at 2499 is one coin short.
  const std::vector<Case> cases = {
      {"a win with all ten lives", [&] { end(5, 10, 0); }, {{"prog", "6"}, {"mis/5", "3"}, {"coins", "1150"}}},
      {"a lesser win over a better grade", [&] { end(5, 7, 3); }, {{"coins", "800"}}},
      {"a win that betters the grade", [&] { end(5, 7, 1); }, {{"mis/5", "2"}, {"coins", "800"}}},
      {"a loss", [&] { end(5, 0, 0); }, {}},
      {"bank coins exchanged for GP in battle",
       [&] {
         // The exchange takes 2500 of these 3000 bank coins, hence the 500 expected.
         before([] { PlayerRecord::Bank::setCoins(3000); });
         op(enter(1, 3, 300), "addCoin", 3);
       },
       {{"coins", "500"}}},
      {"an upgrade",
       [&] { callOp(screen<Upgrades>(SID::Upgrade, 5000), "up", Upgrades::Speed); },
       {{"coins", "4400"}, {"upgrades/g0speed", "0"}}},
      {"a gun", [&] { buy(1, 1, 2600); }, {{"items/BORS", "1"}, {"coins", "100"}}},
      {"a component", [&] { buy(3, 1, 6000); }, {{"items/BOOSTER", "1"}, {"coins", "0"}}},
      {"the mega refiller", [&] { buy(4, 0, 1000); }, {{"rrt", "10"}, {"coins", "0"}}},
      {"the mega booster", [&] { buy(4, 1, 5000); }, {{"brt", "10"}, {"coins", "0"}}},
      {"starting GP", [&] { buy(4, 2, 15000); }, {{"intgp", "800"}, {"coins", "0"}}},
      {"a builder", [&] { buy(4, 3, 4000); }, {{"bid", "2"}, {"coins", "0"}}},
      {"a purchase refused", [&] { buy(1, 1, 2499); }, {}},
  };
  for (bool signedIn : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (signedIn ? " signed in" : " signed out"));
      boot();
      // A new fake for every case starts with an empty list, so no case sees the writes of the one
      // before.
      install();
      PlayerRecord::Progress::setTutDone(-1);  // the screens' briefings would only slide over them
      PlayerRecord::Progress::setTutDone(-2);
      ctx().shared().email = signedIn ? "ana.b@example.com" : "";
      c.act();
      // Changes wait in the outbox, so it has to be pumped before the cloud's list is read.
      ctx().part<CloudOutbox>().pump();
      // Signed out, this stays empty, so the same action must then write nothing.
      Writes expected;
      if (signedIn)
        for (auto& [path, value] : c.writes) expected.emplace_back(kUser + path, value);
      EXPECT_EQ(cloud->sets, expected);
    }
  }
}

}  // namespace
