// The market on the real scene: what each row shows, what every tap of the buy button does to the
// save, the shared state, the cloud record and the games service, and what it refuses.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "GameFixture.h"
#include "SceneOps.h"
#include "platform/core/Animator.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Services.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/PrefsStore.h"
#include "screens/Market.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/Tutorial.h"
#include "units/ProBar.h"

namespace {

// A signed-in games service that remembers every achievement it was told about.

const std::string kUser = "server_1/users/ana_b@example_com/";

}  // namespace

// Runs the market scene against a fake games service and a fake cloud, and reads the result back
// from the scene's named objects, the save, the shared state and the recorded cloud writes. Most
// tests drive the market by calling its operations directly; those about the controls themselves
// go through touch picking.
class MarketTest : public GameFixture {
 protected:
  // The base set-up comes first because install() needs its running engine.
  void SetUp() override {
    GameFixture::SetUp();
    install();
  }
  // The fakes, signed in, in the services of the engine that runs now.
  void install() {
    // The fakes belong to one engine's services, so a test that calls boot() again must call this
    // again before it uses games or cloud.
    auto& s = engine->services();
    auto g = std::make_unique<FakeGames>();
    // Ownership moves to the services in the next step; the raw pointer is kept so that tests can
    // read what the fake recorded.
    games = g.get();
    s.games = std::move(g);
    auto c = std::make_unique<FakeCloud>(engine->mainQueue());
    cloud = c.get();
    s.cloud = std::move(c);
    ctx().shared().db = cloud->root();
    // The dots of this address become underscores in the cloud path, which is why kUser is spelt
    // differently. An empty address means signed out.
    ctx().shared().email = "ana.b@example.com";
  }

  // Opens the market the way the login leaves the shared state: loaded from the save.
  Market& open(int coins) {
    // Coins go to the save before loadShared() copies the save into the shared state, and both
    // happen before the scene loads. Tests that prepare other save keys must likewise set them
    // before calling open().
    PlayerRecord::Bank::setCoins(coins);
    ctx().shared().loadShared();
    engine->loadSceneNow(SID::Market);
    ticks(1);
    EXPECT_NE(Market::g, nullptr);
    return *Market::g;
  }
  // Switched-off objects are found too: the first test reads activeSelf() as false from a hidden
  // row.
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  // A missing object or component gives a marker text instead of a crash, so the failed comparison
  // names what was not there.
  std::string text(const std::string& name) {
    dl::GameObject* o = object(name);
    return o && o->get<dl::Text>() ? o->get<dl::Text>()->text : "<missing " + name + ">";
  }
  // The marker also serves the test that looks up sprite names: it is not empty and fails the
  // library check under the object's name.
  std::string sprite(const std::string& name) {
    dl::GameObject* o = object(name);
    return o && o->get<dl::Image>() ? o->get<dl::Image>()->sprite : "<missing " + name + ">";
  }
  // Rows count from 0 here but from 1 in the object names: row 2 reads i3s[0], i3s[1] and i3s[2].
  int filledStars(int row) {
    int n = 0;
    for (int i = 0; i < 3; ++i)
      n += sprite("i" + std::to_string(row + 1) + "s[" + std::to_string(i) + "]") == "star_fill";
    return n;
  }
  // A player's tap on a control of the scene, through touch picking.
  void tap(const std::string& name) {
    // The fatal check leaves just this helper; the calling test carries on.
    dl::GameObject* o = object(name);
    ASSERT_NE(o, nullptr) << name;
    engine->tap(engine->screenCentre(*o));
  }
  std::string cloudValue(const std::string& key) {
    std::string v = "<none>";
    for (auto& [path, value] : cloud->sets)
      if (path == kUser + key) v = value;
    return v;
  }

  // Both point into the running engine's services and are replaced by install().
  FakeGames* games = nullptr;
  FakeCloud* cloud = nullptr;
};

// The categories differ in length: the first fills three rows and the second two, so the rows left
// over must be hidden, and in the second the third name must be blank as well.
TEST_F(MarketTest, ANewPlayerSeesTalosOwnedAndEveryFeatureAtItsFirstStep) {
  Market& m = open(0);
  EXPECT_EQ(m.catid, 1);
  EXPECT_EQ(m.iid, 0);
  EXPECT_EQ(text("coins_value"), "0 C");
  EXPECT_EQ(text("txts[0]"), "TALOS");
  EXPECT_EQ(sprite("stats[0]"), "unlock");
  EXPECT_EQ(sprite("stats[1]"), "lock");
  EXPECT_EQ(sprite("stats[2]"), "lock");
  EXPECT_FALSE(object("litems[3]")->activeSelf());
  EXPECT_EQ(text("vlu"), "ALREADY UNLOCKED");
  EXPECT_GT(m.bars.damage->prog, 0);
  EXPECT_EQ(object("txts[0]")->get<dl::Text>()->color, (dl::Color{1.0f, 0.86f, 0.25f, 1}));

  callOp(m, "setCategory", 2);
  EXPECT_EQ(text("txts[1]"), "BLOB");
  EXPECT_FALSE(object("litems[2]")->activeSelf());
  EXPECT_EQ(text("txts[2]"), "");

  callOp(m, "setCategory", 4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(filledStars(r), 0) << "row " << r;
  EXPECT_EQ(sprite("imgs[2]"), "st1_gp");
  EXPECT_EQ(sprite("imgs[3]"), "builder_2");
  struct Case {
    int row;
    std::string vlu, descStart;
  };
  for (const Case& c : std::vector<Case>{{0, "1000 C", "With this option you can refuel"},
                                         {1, "5000 C", "This can be used to boost"},
                                         {2, "15000 C", "By enabling this option will give you 800 game points"},
                                         {3, "4000 C", "With John's help"}}) {
    callOp(m, "selGun", c.row);
    EXPECT_EQ(text("vlu"), c.vlu) << "row " << c.row;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text("desc").rfind(c.descStart, 0), 0u) << text("desc");
    // Features have no gun statistics, so bars filled by an earlier gun selection must be emptied.
    EXPECT_EQ(m.bars.damage->prog + m.bars.speed->prog + m.bars.range->prog + m.bars.rate->prog, 0);
  }
}

// Walks the rows through their steps, collects the sprite names they ask for and then looks each
// one up in the sprite library.
TEST_F(MarketTest, EveryPictureAndIconTheRowsCanShowExists) {
  Market& m = open(0);
  std::set<std::string> shown;
  auto look = [&] {
    // All four rows are read in each category. Rows without an entry may give an empty name, which
    // the check below skips.
    for (int r = 0; r < 4; ++r) {
      shown.insert(sprite("imgs[" + std::to_string(r) + "]"));
      shown.insert(sprite("stats[" + std::to_string(r) + "]"));
      for (int i = 0; i < 3; ++i) shown.insert(sprite("i" + std::to_string(r + 1) + "s[" + std::to_string(i) + "]"));
    }
  };
  // Each line holds refiller time, booster time, starting game points and builder, from nothing
  // bought to the last step.
  const int steps[][4] = {{1000, 1000, 300, 1}, {10, 10, 800, 2}, {5, 5, 2500, 3}, {1, 1, 6000, 4}};
  for (auto& s : steps) {
    ctx().shared().refiller_loading_time = s[0];
    ctx().shared().megabooster_loading_time = s[1];
    ctx().shared().init_gamepoints = s[2];
    ctx().shared().current_max = s[3];
    for (int c = 1; c <= 4; ++c) {
      // Selecting the category again redraws the rows from the values just put into the shared
      // state.
      callOp(m, "setCategory", c);
      look();
    }
  }
  ctx().shared().idata[GlobalData::BORS] = true;
  callOp(m, "setCategory", 1);
  look();
  for (const std::string& s : shown)
    if (!s.empty()) {
      EXPECT_TRUE(engine->sprites().has(s)) << s;
    }
  // Guards the loop above against passing on too little: if the steps stopped changing the
  // pictures, these names would never have been collected.
  for (const char* s : {"st1_gp", "st2_gp", "st3_gp", "builder_3", "builder_4", "star_fill", "unlock", "lock"})
    EXPECT_TRUE(shown.count(s)) << s << " never shown";
}

// Values go straight into the shared state and not into the save, which shows that the rows draw
// from the shared state.
TEST_F(MarketTest, FeaturePicturesAndStarsFollowTheStepBought) {
  Market& m = open(0);
  struct Case {
    int intgp, bid;
    std::string gp, builder;
    int stars;
  };
  // The builder picture shows the next one on sale, so builder 1 gives builder_2, and it stays at
  // builder_4 once all are bought. Stars count the steps bought: builder 3 is two steps past the
  // first and fills two.
  for (const Case& c : std::vector<Case>{{300, 1, "st1_gp", "builder_2", 0},
                                         {800, 2, "st1_gp", "builder_3", 1},
                                         {2500, 3, "st2_gp", "builder_4", 2},
                                         {6000, 4, "st3_gp", "builder_4", 3}}) {
    ctx().shared().init_gamepoints = c.intgp;
    ctx().shared().current_max = c.bid;
    callOp(m, "setCategory", 4);
    EXPECT_EQ(sprite("imgs[2]"), c.gp) << c.intgp;
    EXPECT_EQ(sprite("imgs[3]"), c.builder) << c.bid;
    EXPECT_EQ(filledStars(2), c.stars) << c.intgp;
    EXPECT_EQ(filledStars(3), c.stars) << c.bid;
    EXPECT_EQ(sprite("stats[3]"), c.bid > 1 ? "unlock" : "lock");
  }
  // Relies on the loop having ended at builder 4, where no price is left to show.
  callOp(m, "selGun", 3);
  EXPECT_EQ(text("vlu"), "ALL UNLOCKED");
  EXPECT_EQ(text("desc").rfind("Mord is the best builder", 0), 0u);
}

// One purchase or refusal per case, from a prepared save: what the strip says, what the save and
// the cloud hold afterwards, and which achievements were reported.
TEST_F(MarketTest, EachCategoryBuysWhatItCanAffordAndRefusesTheRest) {
  // A refusal has an empty key and a price of 0, so the coin checks below hold for purchases and
  // refusals alike.
  struct Case {
    std::string what;
    int cat, row, coins;
    std::vector<std::pair<std::string, int>> before;  // save keys set first
    std::string msg;
    std::string key;  // the key the purchase writes ("" when refused)
    int value;        // its new value
    int price;        // coins taken
    std::vector<std::string> achievements;
  };
  const std::vector<Case> cases = {
      {"BORS", 1, 1, 2500, {}, "Item successfully purchased", "BORS", 1, 2500, {"achievement_im_ready"}},
      {"BORS short", 1, 1, 2499, {}, "Not enough coins to buy the item", "", 0, 0, {}},
      {"SOLO", 1, 2, 50000, {}, "Item successfully purchased", "SOLO", 1, 45000, {"achievement_im_ready"}},
      {"TALOS", 1, 0, 50000, {}, "You have already purchased this item", "", 0, 0, {}},
      {"ZAT", 2, 0, 15000, {}, "Item successfully purchased", "ZAT", 1, 15000, {"achievement_im_ready"}},
      {"BLOB owned", 2, 1, 90000, {{"BLOB", 1}}, "You have already purchased this item", "", 0, 0, {}},
      {"GUN PAD",
       3,
       0,
       4000,
       {},
       "You have successfully purchased this item",
       "GUN PAD",
       1,
       4000,
       {"achievement_just_a_good_business", "achievement_something_valuable"}},
      {"BOOSTER",
       3,
       1,
       7000,
       {},
       "You have successfully purchased this item",
       "BOOSTER",
       1,
       6000,
       {"achievement_something_valuable"}},
      {"OIL exact",
       3,
       2,
       3500,
       {},
       "You have successfully purchased this item",
       "OIL COMPONENT",
       1,
       3500,
       {"achievement_just_a_good_business", "achievement_something_valuable"}},
      {"OIL short", 3, 2, 3499, {}, "Not enough coins to buy this item", "", 0, 0, {}},
      {"GUN PAD owned", 3, 0, 9000, {{"GUN PAD", 1}}, "You have already purchased this item", "", 0, 0, {}},
      {"refiller 1",
       4,
       0,
       1000,
       {},
       "You have successfully purchased this feature",
       "rrt",
       10,
       1000,
       {"achievement_just_a_good_business"}},
      {"refiller 2", 4, 0, 5000, {{"rrt", 10}}, "You have successfully purchased this feature", "rrt", 5, 5000, {}},
      {"booster short", 4, 1, 4999, {}, "Not enough coins to buy this feature", "", 0, 0, {}},
      {"booster 3", 4, 1, 25000, {{"brt", 5}}, "You have successfully purchased this feature", "brt", 1, 25000, {}},
      {"initial GP 1", 4, 2, 15000, {}, "You have successfully purchased this feature", "intgp", 800, 15000, {}},
      {"initial GP full", 4, 2, 900000, {{"intgp", 6000}}, "You have already purchased the full package", "", 0, 0, {}},
      {"John",
       4,
       3,
       4000,
       {},
       "You have successfully unlock builder John",
       "bid",
       2,
       4000,
       {"achievement_just_a_good_business", "achievement_we_got_work_to_do"}},
      {"Kelly", 4, 3, 25000, {{"bid", 2}}, "You have successfully unlock builder Kelly", "bid", 3, 25000, {}},
      {"Mord", 4, 3, 80000, {{"bid", 3}}, "You have successfully unlock builder Mord", "bid", 4, 75000, {}},
      {"Mord short", 4, 3, 74999, {{"bid", 3}}, "Not enough coins to unlock this builder", "", 0, 0, {}},
      {"all builders", 4, 3, 900000, {{"bid", 4}}, "You have already purchased all the builders", "", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases need a fresh start: "BORS short" must be refused for lack of coins although the
    // case before it bought the same gun.
    boot();
    install();
    // These keys must be in the save before open(), which loads the shared state from it.
    for (auto& [k, v] : c.before) engine->prefs().setInt(k, v);
    Market& m = open(c.coins);
    // Writes still waiting in the queue have to arrive before the list is cleared, or they would
    // be taken for the purchase's own.
    deliver();
    cloud->sets.clear();  // the set-up's own coins
    callOp(m, "setCategory", c.cat);
    callOp(m, "selGun", c.row);
    // A refusal names no key, so BORS stands in as a sample that must not change. The fallback -7
    // marks a key that was never set, which keeps it distinct from a stored 0.
    const auto before = engine->prefs().getInt(c.key.empty() ? "BORS" : c.key, -7);
    callOp(m, "unlockItem");
    deliver();

    EXPECT_EQ(text("msg"), c.msg);
    // The whole list is compared, so an extra, missing or reordered achievement fails too.
    EXPECT_EQ(games->unlocked, c.achievements);
    EXPECT_EQ(PlayerRecord::Bank::coins(), c.coins - c.price);
    EXPECT_EQ(text("coins_value"), std::to_string(c.coins - c.price) + " C");
    if (c.key.empty()) {
      // A refusal must not write anything to the cloud, not even an unchanged coin count.
      EXPECT_TRUE(cloud->sets.empty());
      EXPECT_EQ(engine->prefs().getInt("BORS", -7), before);
      continue;
    }
    EXPECT_EQ(engine->prefs().getInt(c.key, -7), c.value);
    EXPECT_EQ(cloudValue("coins"), std::to_string(c.coins - c.price));
    // Categories 1 to 3 sell items, stored in the cloud under items/ with the value 1. Category 4
    // sells steps, stored under their own key with the value of the step: the first refiller step
    // writes rrt = 10.
    const bool item = c.cat < 4;
    EXPECT_EQ(cloudValue(item ? "items/" + c.key : c.key), std::to_string(c.value));
    if (item) {
      EXPECT_TRUE(ctx().shared().idata[c.key]);
      EXPECT_EQ(sprite("stats[" + std::to_string(c.row) + "]"), "unlock");
      EXPECT_EQ(text("vlu"), "ALREADY UNLOCKED");
    }
    // The mirrors follow their keys at once, so the next battle in this process sees the step.
    const int mirrors[] = {ctx().shared().refiller_loading_time, ctx().shared().megabooster_loading_time,
                           ctx().shared().init_gamepoints, ctx().shared().current_max};
    // The array follows the row order of category 4, so the row number picks the matching mirror.
    if (!item) {
      EXPECT_EQ(mirrors[c.row], c.value);
    }
  }
}

TEST_F(MarketTest, TheMegaRefillerClimbsItsLadderAndThenRefusesForFree) {
  // Exactly the sum of the three prices, so the ladder must end at 0 coins; charging a wrong price
  // at any step would show.
  Market& m = open(1000 + 5000 + 15000);
  callOp(m, "setCategory", 4);
  callOp(m, "selGun", 0);
  struct Step {
    int rrt, stars;
    std::string vlu;
  };
  // After each purchase the label already gives the price of the next step: buying 10 for 1000
  // shows 5000 C.
  for (const Step& s : std::vector<Step>{{10, 1, "5000 C"}, {5, 2, "15000 C"}, {1, 3, "ALL UNLOCKED"}}) {
    callOp(m, "unlockItem");
    deliver();
    EXPECT_EQ(text("msg"), "You have successfully purchased this feature");
    EXPECT_EQ(PlayerRecord::Bank::rrt(), s.rrt);
    EXPECT_EQ(ctx().shared().refiller_loading_time, s.rrt);
    EXPECT_EQ(cloudValue("rrt"), std::to_string(s.rrt));
    EXPECT_EQ(filledStars(0), s.stars);
    EXPECT_EQ(sprite("stats[0]"), "unlock");
    EXPECT_EQ(text("vlu"), s.vlu);
  }
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  // The strip shows for a second, then hides again.
  dl::Animator* strip = object("a_msg")->get<dl::Animator>();
  // Checked before the next press of the buy button, which would bring the strip up again.
  EXPECT_TRUE(strip->getBool("bool"));
  ticks(65);
  EXPECT_FALSE(strip->getBool("bool"));

  // Plenty of coins, so the refusal can only come from the full ladder. Setting them causes a
  // cloud write of its own, which is delivered before the writes are counted.
  PlayerRecord::Bank::setCoins(99999);
  deliver();
  const size_t writes = cloud->sets.size();
  callOp(m, "unlockItem");
  deliver();
  EXPECT_EQ(text("msg"), "You have already purchased the full package");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 99999);
  EXPECT_EQ(PlayerRecord::Bank::rrt(), 1);
  EXPECT_EQ(cloud->sets.size(), writes);
  // Three steps were bought but the achievement is reported once, in line with the table above,
  // where the second refiller step reports none.
  EXPECT_EQ(games->unlocked, std::vector<std::string>{"achievement_just_a_good_business"});
}

TEST_F(MarketTest, ExactlyThePriceBuysTheOilComponentAndOneCoinLessDoesNot) {
  Market& m = open(3499);
  callOp(m, "setCategory", 3);
  callOp(m, "selGun", 2);
  EXPECT_EQ(text("vlu"), "3500 C");
  callOp(m, "unlockItem");
  EXPECT_EQ(text("msg"), "Not enough coins to buy this item");
  EXPECT_FALSE(PlayerRecord::Bank::item(GlobalData::OILCOMPONENT));

  // The market stays open with the same row selected, so the second attempt differs from the first
  // by one coin in the save.
  PlayerRecord::Bank::setCoins(3500);  // the buy button reads the save again
  callOp(m, "unlockItem");
  EXPECT_EQ(text("msg"), "You have successfully purchased this item");
  EXPECT_TRUE(PlayerRecord::Bank::item(GlobalData::OILCOMPONENT));
  EXPECT_TRUE(ctx().shared().idata[GlobalData::OILCOMPONENT]);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  EXPECT_EQ(text("vlu"), "ALREADY UNLOCKED");
}

TEST_F(MarketTest, ATabTapSelectsItsFirstRowSoTheBuyButtonNeverActsOnAHiddenRow) {
  // Set before the scene loads, because the dialogue starts with the scene.
  PlayerRecord::Progress::setTutDone(-2);  // the dialogue panel would cover the tabs
  Market& m = open(100000);
  // Picks the third gun, SOLO at 45000. The second category has two rows, so a selection kept at 2
  // would point at a hidden one.
  tap("litems[2]");
  EXPECT_EQ(m.iid, 2);
  EXPECT_EQ(text("vlu"), "45000 C");
  // Tabs count from 0 and categories from 1, so cats[1] opens category 2.
  tap("cats[1]");
  EXPECT_EQ(m.catid, 2);
  EXPECT_EQ(m.iid, 0);
  EXPECT_EQ(text("vlu"), "15000 C");
  tap("buy");
  EXPECT_TRUE(PlayerRecord::Bank::item(GlobalData::ZAT));
  EXPECT_FALSE(PlayerRecord::Bank::item(GlobalData::SOLO));
  // 100000 less ZAT's 15000; buying the gun selected earlier would have left 55000.
  EXPECT_EQ(PlayerRecord::Bank::coins(), 85000);
}

TEST_F(MarketTest, SignedOutPurchasesStayOnTheDevice) {
  // Cleared before open(), so the coins written there are kept from the cloud as well and the list
  // can be expected empty without clearing it.
  ctx().shared().email = "";
  Market& m = open(2500);
  // No category is chosen, as the market opens on the first one; row 1 is BORS, and the coins
  // match its price.
  callOp(m, "selGun", 1);
  callOp(m, "unlockItem");
  deliver();
  EXPECT_TRUE(PlayerRecord::Bank::item(GlobalData::BORS));
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  EXPECT_TRUE(cloud->sets.empty());
}

TEST_F(MarketTest, TheBackButtonGoesToTheMainMenu) {
  // The dialogue is left to start as on a first visit, so the back button must be reachable while
  // it is up.
  open(0);
  tap("back");
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::MenuStatic);
}

TEST_F(MarketTest, TheMarketDialogueStartsOnTheFirstVisitOnly) {
  Market& first = open(0);
  ASSERT_NE(first.tut, nullptr);
  EXPECT_EQ(first.tut->tut_id, -2);
  EXPECT_TRUE(first.tut->tut_Start);
  EXPECT_TRUE(object("tut_panel")->get<dl::Animator>()->getBool("come"));

  // Marks the dialogue with the id -2 as done in the save; the second open() loads the scene anew
  // and must leave it closed. The first Market reference is not used after that reload.
  PlayerRecord::Progress::setTutDone(-2);
  Market& again = open(0);
  ASSERT_NE(again.tut, nullptr);
  EXPECT_FALSE(again.tut->tut_Start);
  EXPECT_FALSE(object("tut_panel")->get<dl::Animator>()->getBool("come"));
}

// BUY dims whenever the selected row has nothing left to buy, a feature at its last step too.
TEST_F(MarketTest, TheBuyButtonDimsWhereNothingIsLeftToBuy) {
  // The last refiller step, saved before open() so that the shared state picks it up.
  PlayerRecord::Bank::setRrt(1);
  Market& m = open(0);
  auto dimmed = [&](int category, int row) {
    callOp(m, "setCategory", category);
    callOp(m, "selGun", row);
    // Gives the scene a tick to update the button's colour after the selection.
    ticks(1);
    return m.buy->color.r < 1;
  };
  // The player has no coins, yet rows with something left to buy are expected undimmed: dimming
  // means sold out, not too expensive.
  const struct {
    int category, row;
    bool dimmed;
  } cases[] = {{1, 0, true}, {1, 1, false}, {2, 0, false}, {3, 0, false}, {4, 0, true}, {4, 1, false}, {4, 2, false}};
  for (const auto& c : cases) EXPECT_EQ(dimmed(c.category, c.row), c.dimmed) << c.category << "/" << c.row;
  // The last pair checked was row 2 of category 4, whose first step costs this much.
  EXPECT_EQ(text("vlu"), "15000 C");
}
