/*
 * Runs the upgrade screen against stored player data and checks what it shows, charges, stores and
 * sends to the cloud. A screen test puts coins, gun levels and items into the player's record, and
 * open() then loads the scene from them. Purchases go through the "up" operation with a stat as
 * its argument, gun changes through select(), and the outcome is read back from scene objects by
 * name and from the record. The two format tests need no scene and check the static number helpers
 * alone.
 */
#include "screens/Upgrades.h"

#include <algorithm>
#include <memory>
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
#include "screens/ActEvents.h"
#include "screens/CustomBar.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"

namespace {

class UpgradesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    PlayerRecord::Progress::setTutDone(-1);  // the dialogue would only slide over the lines under test
  }

  // The screen as a player reaches it: the login has filled the unlocked-items map.
  Upgrades& open() {
    // Runs before the load, so a test that needs more guns than TALOS calls setItem() before
    // open().
    ctx().shared().fillItems();
    engine->loadSceneNow(SID::Upgrade);
    ticks(1);
    EXPECT_NE(Upgrades::g, nullptr);
    return *Upgrades::g;
  }
  // Finds hidden objects too, which is why the tests can ask a locked slot for activeSelf().
  // text() and width() cope with a missing object; strip() and select() need theirs to exist.
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  std::string text(const std::string& name) {
    dl::GameObject* o = object(name);
    // A missing label yields a text that no expectation holds, so the check fails and names the
    // object instead of crashing.
    return o && o->get<dl::Text>() ? o->get<dl::Text>()->text : "<missing " + name + ">";
  }
  float width(const std::string& bar) {
    dl::GameObject* o = object(bar);
    // -1 marks a missing bar, since the widths the tests expect are all above zero.
    return o && o->get<CustomBar>() ? o->get<CustomBar>()->width() : -1;
  }
  bool strip() { return object("a_msg")->get<dl::Animator>()->getBool("bool"); }
  void select(int slot) { object("gs[" + std::to_string(slot) + "]")->get<ActEvents>()->selectGun(slot); }

  // What one stat line shows: current text, gain and price.
  struct Line {
    std::string current, gain, price;
  };
  // The stat name is part of the object names: "damage" reads c_damage_text, plus_damage and
  // price_damage.
  Line line(const std::string& stat) {
    return {text("c_" + stat + "_text"), text("plus_" + stat), text("price_" + stat)};
  }
  void expectLine(const std::string& stat, const Line& want) {
    // Read once and compared field by field, so one run reports each part of the line that is
    // wrong.
    const Line got = line(stat);
    EXPECT_EQ(got.current, want.current) << stat;
    EXPECT_EQ(got.gain, want.gain) << stat;
    EXPECT_EQ(got.price, want.price) << stat;
  }
};

TEST(UpgradesFormatTest, PricesBelowAThousandArePlainAndAboveInShortestThousands) {
  // The switch lies between 999 and 1000. Above it the price is divided by 1000 and trailing zeros
  // go, so 1250 gives 1.25K and 1001 still keeps three decimals. There is no larger unit: a
  // million is 1000K.
  const std::vector<std::pair<int, std::string>> cases = {{0, "0"},        {600, "600"},     {950, "950"},
                                                          {999, "999"},    {1000, "1K"},     {1001, "1.001K"},
                                                          {1250, "1.25K"}, {1500, "1.5K"},   {2300, "2.3K"},
                                                          {2500, "2.5K"},  {12000, "12K"},   {14000, "14K"},
                                                          {75000, "75K"},  {250000, "250K"}, {1000000, "1000K"}};
  for (const auto& [price, shown] : cases) EXPECT_EQ(Upgrades::priceFormat(price), shown) << price;
}

TEST(UpgradesFormatTest, WholePercentagesFollowRealArithmeticNotFloatNoise) {
  // 3.3 of 6 is 55 % and 0.3 of 6 is 5 %, although the floats sit a hair below.
  EXPECT_EQ(Upgrades::whole(Upgrades::percent(Upgrades::Speed, 3.3f)), 55);
  EXPECT_EQ(Upgrades::whole(Upgrades::percent(Upgrades::Speed, 6.0f - 5.7f)), 5);
  // Fractions are cut, not rounded to the nearest: 1.3 of 15 is 8.67 percent and must give 8.
  EXPECT_EQ(Upgrades::whole(Upgrades::percent(Upgrades::Damage, 1.3f)), 8);
  EXPECT_EQ(Upgrades::whole(Upgrades::percent(Upgrades::Range, 8.0f)), 100);
  // Rate is a percentage already and passes through unchanged, while the other stats are shares of
  // a maximum: 15 for damage, 6 for speed, 8 for range.
  EXPECT_EQ(Upgrades::whole(Upgrades::percent(Upgrades::Rate, 90)), 90);
}

TEST_F(UpgradesTest, ANewPlayerSeesOnlyTalosAtItsBaseValuesWithTheFirstPrices) {
  Upgrades& u = open();
  EXPECT_TRUE(object("gs[0]")->activeSelf());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(object("gs[" + std::to_string(i) + "]")->activeSelf()) << i;
  EXPECT_TRUE(object("shines[0]")->activeSelf());
  EXPECT_EQ(object("gimgs[0]")->get<dl::Image>()->sprite, "g1");
  EXPECT_EQ(u.cur, 0);
  EXPECT_EQ(text("coins_value"), "0 C ");
  EXPECT_EQ(text("sg_name"), "TALOS");
  EXPECT_EQ(text("sg_desc"), u.guns[0]->desc);

  // Base values from the template (pow 1.3, speed 2.5, range 3, rate 40), next from level 0.
  expectLine("damage", {"CURRENT  8%", "+1%", "600"});
  // The gain is cut from the exact difference, not taken between the two shown numbers. Damage
  // goes from 1.3 to 1.5 of 15, which is 8.67 to 10 percent; the 1.33 between them reads +1,
  // although 8 and 10 are two apart.
  expectLine("speed", {"CURRENT  41%", "+1%", "600"});
  expectLine("range", {"CURRENT  37%", "+6%", "600"});
  expectLine("rate", {"CURRENT  40%", "+2%", "600"});
  // Damage and range bars take the exact share, speed and rate the whole one.
  EXPECT_NEAR(width("c_damage"), 376 * (1.3 * 100 / 15) / 100, 0.01);
  EXPECT_NEAR(width("n_damage"), 376 * 10.0 / 100, 0.01);
  // 376 is the width at 100 percent. The tolerance is tight enough to tell the two ways of drawing
  // apart: 41 percent gives 154.16, the exact 41.67 would give 156.67.
  EXPECT_NEAR(width("c_speed"), 376 * 41.0 / 100, 0.01);
  EXPECT_NEAR(width("n_range"), 376 * 43.75 / 100, 0.01);
  EXPECT_NEAR(width("n_rate"), 376 * 42.0 / 100, 0.01);

  // Nobody signed in: the strip says so for a second, the coin panel's hint after the screen's own.
  EXPECT_EQ(text("msg"), "Sign up with DUSTLINE ONLINE to save data in cloud");
  EXPECT_TRUE(strip());
  ticks(61);
  EXPECT_FALSE(strip());
}

TEST_F(UpgradesTest, CoinsExactlyThePriceBuyTheLevelAndLeaveNothing) {
  PlayerRecord::Bank::setCoins(600);
  Upgrades& u = open();
  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  // The screen holds its own coin count beside the stored one, and a purchase has to lower both.
  EXPECT_EQ(u.coins, 0);
  // Levels count from 0, so 0 means one level bought; a stat without a purchase reads -1.
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "damage"), 0);
  EXPECT_EQ(text("coins_value"), "0 C ");
  EXPECT_EQ(text("msg"), "Ability is upgraded");
  EXPECT_TRUE(strip());
  // Now at 1.5 of 15, the next level 1.7 for 1200.
  expectLine("damage", {"CURRENT  10%", "+1%", "1.2K"});
  EXPECT_NEAR(width("c_damage"), 376 * 10.0 / 100, 0.01);
  EXPECT_NEAR(width("n_damage"), 376 * (1.7 * 100 / 15) / 100, 0.01);
  // The other lines are untouched.
  expectLine("speed", {"CURRENT  41%", "+1%", "600"});

  // Nothing left for the next one: refused, nothing changes.
  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(text("msg"), "Not enough coins to purchase this item");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "damage"), 0);
  expectLine("damage", {"CURRENT  10%", "+1%", "1.2K"});
}

TEST_F(UpgradesTest, OneCoinShortIsRefusedAndNothingIsStored) {
  PlayerRecord::Bank::setCoins(599);
  Upgrades& u = open();
  callOp(u, "up", Upgrades::Rate);
  EXPECT_EQ(text("msg"), "Not enough coins to purchase this item");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 599);
  // Asks for the key itself: a refusal must not leave even an empty entry behind.
  EXPECT_FALSE(PlayerRecord::has(PlayerRecord::Bank::gunKey(0, "rate")));
  EXPECT_EQ(text("coins_value"), "599 C ");
  // An argument outside the four stats does nothing at all.
  callOp(u, "up", 4);
  callOp(u, "up", -1);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 599);
  // Still the text of the refused Rate purchase, so the two calls with 4 and -1 put up no message
  // of their own.
  EXPECT_EQ(text("msg"), "Not enough coins to purchase this item");
}

TEST_F(UpgradesTest, TheLastLevelShowsFullAndTheButtonThenRefusesWithoutCharging) {
  PlayerRecord::Bank::setCoins(20000);
  PlayerRecord::Bank::setGunLevel(0, "damage", 5);  // 3.0; level 6 (3.5) costs 12000
  Upgrades& u = open();
  // 3.0 of 15 is 20 percent and 3.5 is 23.33, so the gain of 3.33 reads +3.
  expectLine("damage", {"CURRENT  20%", "+3%", "12K"});
  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 8000);
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "damage"), 6);
  expectLine("damage", {"CURRENT  23%", "\u2714", "FULL"});
  EXPECT_EQ(object("buy_damage")->get<dl::Image>()->sprite, "up_buy_done");
  EXPECT_FALSE(object("coin_damage")->activeSelf());
  EXPECT_EQ(object("buy_speed")->get<dl::Image>()->sprite, "up_buy");
  EXPECT_TRUE(object("coin_speed")->activeSelf());
  // Kept to compare after the refused tap below, which must not move the bar of a full stat.
  const float next = width("n_damage");

  // 8000 coins are left, so the refusal has to come from the full ladder and say so, not complain
  // about an empty purse.
  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(text("msg"), "Fully upgraded");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 8000);
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "damage"), 6);
  EXPECT_EQ(width("n_damage"), next);

  // Coming back later shows the same full line.
  engine->loadSceneNow(SID::Upgrade);
  // The scene was loaded anew, so the line can be full again only if the level was read back from
  // the record. From here the test goes by object names and leaves u alone, which came from the
  // earlier load.
  ticks(1);
  expectLine("damage", {"CURRENT  23%", "\u2714", "FULL"});
}

TEST_F(UpgradesTest, ZatKeepsItsIrregularPricesAndStartsBelowItsFirstRange) {
  PlayerRecord::Bank::setItem(GlobalData::ZAT);
  PlayerRecord::Bank::setGunLevel(3, "damage", 4);  // level 4 cost 110000, level 5 costs 14000
  // Exactly the two purchases below: 14000 for damage, then 15000 for range.
  PlayerRecord::Bank::setCoins(29000);
  Upgrades& u = open();
  EXPECT_TRUE(object("gs[3]")->activeSelf());
  // Slots open by item, not in order: ZAT in slot 3 shows while slot 1 stays hidden.
  EXPECT_FALSE(object("gs[1]")->activeSelf());
  select(3);
  EXPECT_EQ(u.cur, 3);
  EXPECT_EQ(text("sg_name"), "ZAT");
  // Slots 0 and 1 show g1 and g2, but this one shows ag1, so the picture's name can't be built
  // from the slot number.
  EXPECT_EQ(object("sg_img")->get<dl::Image>()->sprite, "ag1");
  EXPECT_TRUE(object("shines[3]")->activeSelf());
  EXPECT_FALSE(object("shines[0]")->activeSelf());

  expectLine("damage", {"CURRENT  66%", "+6%", "14K"});
  expectLine("speed", {"CURRENT  63%", "+3%", "15K"});
  // The template's range is 4 of 8, or 50 percent, and level 0 is 5 of 8, or 62.5. The gain of
  // 12.5 is cut to +12, and after the purchase the line reads 62%.
  expectLine("range", {"CURRENT  50%", "+12%", "15K"});

  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 15000);
  EXPECT_EQ(GunUpdateDetails::storedLevel(3, "damage"), 5);
  // 66 and 73 lie seven apart, yet the gain read +6, because the fractions are cut after the
  // subtraction and not before it.
  expectLine("damage", {"CURRENT  73%", "+6%", "175K"});

  callOp(u, "up", Upgrades::Range);
  EXPECT_EQ(text("msg"), "Ability is upgraded");
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  EXPECT_EQ(GunUpdateDetails::storedLevel(3, "range"), 0);
  expectLine("range", {"CURRENT  62%", "+6%", "35K"});
}

TEST_F(UpgradesTest, EveryGunStartsBelowTheFirstLevelOfEveryStat) {
  Upgrades& u = open();
  for (int gid = 0; gid < GunUpdateDetails::kGuns; ++gid) {
    const GunUpdateDetails d(gid);
    const Gun& g = *u.guns[static_cast<size_t>(gid)];
    struct Stat {
      const char* name;
      double shown, battle;  // the screen's value before any level, and the battle's
      std::vector<double> levels;
    };
    const std::vector<Stat> stats = {
        {"damage", g.pow, g.base.f_pow, {d.strengths.begin(), d.strengths.end()}},
        {"speed", g.speed, g.base.f_speed, {d.speeds.begin(), d.speeds.end()}},
        {"range", g.range, static_cast<double>(g.base.f_range), {d.ranges.begin(), d.ranges.end()}},
        {"rate", static_cast<double>(g.rate), static_cast<double>(g.base.f_rate), {d.rates.begin(), d.rates.end()}},
    };
    for (const Stat& s : stats) {
      // The value the shop starts from must be the one the gun fights with, or the screen would
      // promise a different gun.
      EXPECT_EQ(s.shown, s.battle) << gid << " " << s.name;
      // A ladder that never leaves the base is a stat the gun does not have (the jelly gun's damage).
      if (*std::max_element(s.levels.begin(), s.levels.end()) == s.shown) continue;
      // Strictly less: with an equal first level the purchase would add nothing, and the line
      // would read FULL before anything was bought.
      EXPECT_LT(s.shown, s.levels[0]) << gid << " " << s.name;
    }
  }
}

TEST_F(UpgradesTest, AStatWhoseNextLevelAddsNothingReadsDoneAndIsNotSold) {
  struct Case {
    int gid;
    const char* item;
    Upgrades::Stat stat;
    float base;  // the template's value forced for the case; below 0 keeps the content's
  };
  const std::vector<Case> cases = {
      {4, GlobalData::BLOB, Upgrades::Damage, -1},    // the jelly gun's single free level is 0.0 as well
      {3, GlobalData::ZAT, Upgrades::Range, 5.0f},    // a template equal to level 0
      {0, GlobalData::TALOS, Upgrades::Speed, 2.9f},  // a template above level 0
  };
  for (const Case& c : cases) {
    // The whole SetUp of this class and not just the base's, so that the dialogue is marked done
    // again for each case.
    SetUp();
    PlayerRecord::Bank::setItem(c.item);
    PlayerRecord::Bank::setCoins(100000);
    Upgrades& u = open();
    Gun& g = *u.guns[static_cast<size_t>(c.gid)];
    // Has to come before select(), which draws the lines anew from the changed gun; open() has
    // already drawn them from the template. Only range and speed can be forced here, so a case for
    // another stat with a base of 0 or more needs this line extended.
    if (c.base >= 0) (c.stat == Upgrades::Range ? g.range : g.speed) = c.base;
    select(c.gid);
    const std::string s = Upgrades::statName(c.stat);
    EXPECT_EQ(text("plus_" + s), "\u2714") << c.gid << s;
    EXPECT_EQ(text("price_" + s), "FULL") << c.gid << s;
    EXPECT_EQ(object("buy_" + s)->get<dl::Image>()->sprite, "up_buy_done") << c.gid << s;
    EXPECT_FALSE(object("coin_" + s)->activeSelf()) << c.gid << s;
    callOp(u, "up", c.stat);
    EXPECT_EQ(text("msg"), "Fully upgraded") << c.gid << s;
    EXPECT_EQ(PlayerRecord::Bank::coins(), 100000) << c.gid << s;
    // Unlike a ladder bought to its end, which stores its last level, this stat reads FULL with no
    // level stored at all.
    EXPECT_EQ(GunUpdateDetails::storedLevel(c.gid, s), -1) << c.gid << s;
  }
}

TEST_F(UpgradesTest, SelectingASlotMarksItAloneAndShowsItsGun) {
  PlayerRecord::Bank::setItem(GlobalData::BORS);
  PlayerRecord::Bank::setItem(GlobalData::SOLO);
  Upgrades& u = open();
  // Slot 2 is picked first so that choosing slot 1 has a mark to take away, not just one to set.
  select(2);
  select(1);
  EXPECT_EQ(u.cur, 1);
  EXPECT_EQ(text("sg_name"), "BORS");
  EXPECT_EQ(text("sg_desc"), u.guns[1]->desc);
  EXPECT_EQ(object("sg_img")->get<dl::Image>()->sprite, "g2");
  for (int i = 0; i < 5; ++i) {
    dl::GameObject* slot = object("gs[" + std::to_string(i) + "]");
    EXPECT_EQ(slot->activeSelf(), i <= 2) << i;
    EXPECT_EQ(object("shines[" + std::to_string(i) + "]")->activeSelf(), i == 1) << i;
    // Slots 3 and 4 are hidden here, so their colours are left unchecked.
    if (i > 2) continue;
    const dl::Color c = slot->get<dl::Image>()->color;
    EXPECT_FLOAT_EQ(c.a, i == 1 ? 0.6f : 0.01f) << i;
    EXPECT_FLOAT_EQ(c.r, i == 1 ? 0.5f : 0.0f) << i;
  }
  // BORS from its template (pow 4, speed 3, range 4, rate 40) toward level 0.
  expectLine("damage", {"CURRENT  26%", "+3%", "5K"});
  expectLine("range", {"CURRENT  50%", "+6%", "2.5K"});
  expectLine("rate", {"CURRENT  40%", "+4%", "3K"});
}

TEST_F(UpgradesTest, SignedInPurchasesReachTheCloudAndReportTheAchievement) {
  FakeCloud cloud(dl::Engine::get().mainQueue());
  auto& services = ctx().services();
  std::unique_ptr<dl::GamesService> before = std::move(services.games);
  auto games = std::make_unique<FakeGames>();
  // services.games owns the fake, and this reference stays valid only until the former service is
  // put back at the end of the test.
  FakeGames& seen = *games;
  services.games = std::move(games);

  ctx().shared().email = "ana@dustline.example";
  ctx().shared().db = cloud.root();
  PlayerRecord::Bank::setCoins(5000);
  Upgrades& u = open();
  EXPECT_EQ(text("msg"), "");  // signed in: no sign-up message
  callOp(u, "up", Upgrades::Speed);
  deliver();
  callOp(u, "up", Upgrades::Speed);
  deliver();
  // Each purchase writes the coins first and the level second, both as quoted strings: 5000 less
  // 600 is 4400, less 1200 is 3200. The dot in the mail address becomes an underscore in the path.
  EXPECT_EQ(cloud.writes, (std::vector<std::string>{"server_1/users/ana@dustline_example/coins \"4400\"",
                                                    "server_1/users/ana@dustline_example/upgrades/g0speed \"0\"",
                                                    "server_1/users/ana@dustline_example/coins \"3200\"",
                                                    "server_1/users/ana@dustline_example/upgrades/g0speed \"1\""}));
  // The achievement is reported at each purchase, not just at the first, hence the same entry
  // twice.
  EXPECT_EQ(seen.unlocked, (std::vector<std::string>{"achievement_evolving", "achievement_evolving"}));

  // A refusal writes and reports nothing.
  PlayerRecord::Bank::setCoins(0);
  deliver();
  // Cleared after deliver(), so that what was still waiting is not counted against the refusal.
  cloud.writes.clear();
  callOp(u, "up", Upgrades::Speed);
  deliver();
  EXPECT_TRUE(cloud.writes.empty());
  EXPECT_EQ(seen.unlocked.size(), 2u);
  // Comes last, because it destroys the fake that seen refers to.
  services.games = std::move(before);
}

TEST_F(UpgradesTest, NotSignedInStoresLocallyAndWritesNothingToTheCloud) {
  dl::MainThreadQueue queue;
  FakeCloud cloud(queue);
  ctx().shared().db = cloud.root();  // reachable, but nobody signed in
  PlayerRecord::Bank::setCoins(600);
  Upgrades& u = open();
  callOp(u, "up", Upgrades::Range);
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "range"), 0);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  EXPECT_TRUE(cloud.writes.empty());
}

TEST_F(UpgradesTest, CoinsAddedElsewhereAreHonouredAtTheNextTap) {
  Upgrades& u = open();
  // The screen opened with no coins, so its own count is out of date by now. The purchase can
  // succeed only if the tap reads the stored coins again.
  PlayerRecord::Bank::setCoins(600);  // as the coin panel would after a video
  callOp(u, "up", Upgrades::Damage);
  EXPECT_EQ(GunUpdateDetails::storedLevel(0, "damage"), 0);
  EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
}

TEST_F(UpgradesTest, HomeGoesStraightToTheMainMenu) {
  Upgrades& u = open();
  callOp(u, "gotoHome");
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::MenuStatic);
}

}  // namespace
