// Rewarded clips as bank coins: the arithmetic of a reward, its text, and a signed-in player's
// reward reaching the save and the cloud copy through the desktop's house advertisements.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "FakeServices.h"
#include "GameFixture.h"
#include "online/HouseAdsClient.h"
#include "online/Purchases.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/store/PrefsStore.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

// Exercises the reward code first as bare arithmetic and then through a running game. The table
// tests call paid and decimal directly and need no fixture. The clip test swaps in fake games and
// cloud services and a house advertisement client, then taps its way from the Upgrade scene
// through the offer to the closed clip. The cloud and the advertisement client are built on the
// main queue, so the test ticks the game between a tap and the check of its result.
TEST(PurchasesTest, ARewardIsCutTowardZeroAndTheBankStopsAtTheTop) {
  struct Case {
    int coins;
    double amount;
    int balance;
  };
  // Only whole coins are added: 100 + 0.99 stays 100, and 0 + 25.9 gives 25. INT_MAX - 10 + 25
  // would overflow an int, so the balance stops at INT_MAX.
  const Case cases[] = {
      {0, 25.0, 25}, {0, 25.9, 25}, {100, 0.99, 100}, {7, 0, 7}, {INT_MAX - 10, 25, INT_MAX}, {5, 1e12, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Purchases::paid(c.coins, c.amount), c.balance) << c.coins << " + " << c.amount;
  // Nothing sensible to pay: the handler's failure path, the balance untouched.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(Purchases::paid(10, bad), std::invalid_argument) << bad;
}

TEST(PurchasesTest, AnAmountReadsAsTheNetworkSendsIt) {
  const std::pair<double, const char*> cases[] = {
      {25.0, "25"}, {25.9, "25.9"}, {0.5, "0.5"}, {100, "100"}, {12.25, "12.25"}};
  for (auto [v, text] : cases) EXPECT_EQ(Purchases::decimal(v), text) << v;
}

class RewardedClipTest : public GameFixture {
 protected:
  // A reward of 25.9 has a fraction on purpose: the texts must show it while the bank drops it.
  // The raw cloud pointer is taken before the move, because the services own the fake afterwards.
  void SetUp() override {
    GameFixture::SetUp();
    auto& s = ctx().services();
    s.games = std::make_unique<FakeGames>();
    auto c = std::make_unique<FakeCloud>(dl::Engine::get().mainQueue());
    cloud = c.get();
    s.cloud = std::move(c);
    dl::HouseAdSettings ads;
    ads.reward = 25.9;
    s.ads = std::make_unique<dl::HouseAdsClient>(dl::Engine::get().mainQueue(), ads);
    ctx().shared().db = cloud->root();
    ctx().shared().email = "ana.b@example.com";
  }
  // A missing object or one without a Text yields a marker with its name, so a failed comparison
  // says what was not found.
  std::string text(const std::string& name) {
    dl::GameObject* o = engine->scene().find(name, false);
    if (!o) o = engine->persistent().find(name, false);
    return o && o->get<dl::Text>() ? o->get<dl::Text>()->text : "<missing " + name + ">";
  }
  void tap(const std::string& name) {
    dl::GameObject* o = engine->scene().find(name, true);
    if (!o) o = engine->persistent().find(name, true);
    ASSERT_NE(o, nullptr) << name;
    engine->tap(engine->screenCentre(*o));
  }
  FakeCloud* cloud = nullptr;
};

TEST_F(RewardedClipTest, AWholeClipPaysASignedInPlayerOnTheDeviceAndInTheCloud) {
  PlayerRecord::Bank::setCoins(100);
  engine->prefs().setInt("tut_-1", 1);
  engine->loadSceneNow(SID::Upgrade);
  ticks(2);
  EXPECT_NE(text("msg"), Purchases::kSignUp);  // signed in: no hint
  tap("coin_free");
  ticks(70);
  EXPECT_EQ(text("adv"), "25.9 C");
  tap("panel_watch");
  ticks(15 * 60 + 5);
  EXPECT_EQ(text("ava"), "You have collected 25.9 coins");
  EXPECT_EQ(text("cons"), "rewarded");
  // 100 + 25.9 is banked as 125, though the message above names the full 25.9.
  EXPECT_EQ(text("coins_value"), "125 C ");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 125);
  deliver();
  ASSERT_FALSE(cloud->sets.empty());
  // Both dots of the e-mail become underscores in the record's path, and the new balance travels
  // as text.
  EXPECT_EQ(cloud->sets.back(),
            std::make_pair(std::string("server_1/users/ana_b@example_com/coins"), std::string("125")));
  tap("ad_close");
  ticks(2);
  EXPECT_EQ(engine->persistent().find("ad_full", true), nullptr);
  EXPECT_EQ(text("ava"), "You have collected 25.9 coins");  // paid: no complaint as it closes
}
