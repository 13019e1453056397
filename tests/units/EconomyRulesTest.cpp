// The battle's prices and charges, and the catalogue they come from, without a scene.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "shell/Amount.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/Economy.h"
#include "units/Gun.h"

namespace {

// Loaded on first use and shared by the tests, which only read it.
const Catalogue& catalogue() {
  static const Catalogue c = Catalogue::load(DUSTLINE_TEST_ASSETS "/catalogue.json");
  return c;
}

// The build price is what the other charges are worked out from. A max_b_time above zero makes the
// gun one that can boost; a row that needs the opposite sets it to 0.
Gun gunOf(int buildPrice) {
  Gun g;
  g.buildPrice = buildPrice;
  g.fit.max_b_time = 600;
  return g;
}

// An answer that holds a value is a refusal, and an empty one means the action went through. The
// prefix keeps a refusal without words, "refused: ", apart from "done".
std::string answerText(const Economy::Answer& a) { return a ? "refused: " + a->text : "done"; }

// One action on a gun: the GP before, what it answers and the GP after.
struct Case {
  const char* what;
  int gp;
  // Runs on a fresh gun before the action, to put it in the state the row is about.
  std::function<void(Gun&)> setUp;
  std::function<Economy::Answer(Economy&, const Gun&)> act;
  std::string answer;
  // Equals gp in each refused row: a refusal must not charge.
  int gpAfter;
};

// All rows use a gun built for 200, which gives the charges: 200 to build, 400 for the booster
// (twice the price), 200 for oil (once), 50 for a refill (a quarter) and 100 for a boost (half).
// Most come as a pair, one GP short and then exact, to pin the comparison: 199 is refused and 200
// leaves 0.
TEST(EconomyRules, EachActionChecksChargesAndAnswersWithItsRefusal) {
  auto none = [](Gun&) {};
  auto build = [](Economy& e, const Gun& g) { return e.buildGun(g); };
  auto pad = [](Economy& e, const Gun&) { return e.buyPad(); };
  auto booster = [](bool phase, int builder) {
    // Captures by value, because the inner function is stored in the table and outlives this
    // call's arguments.
    return [=](Economy& e, const Gun& g) { return e.attach(g, true, phase, builder); };
  };
  auto oil = [](Economy& e, const Gun& g) { return e.attach(g, false, false, 1); };
  auto refill = [](Economy& e, const Gun& g) { return e.refill(g); };
  auto boost = [](Economy& e, const Gun& g) { return e.boost(g); };
  const std::vector<Case> cases = {
      {"build short", 199, none, build, "refused: Insufficient coins", 199},
      {"build exact", 200, none, build, "done", 0},
      {"pad short", 999, none, pad, "refused: ", 999},
      {"pad exact", 1000, none, pad, "done", 0},
      {"booster in a phase", 5000, none, booster(true, 3), "refused: This builder can't work during the battle", 5000},
      {"booster in a phase, Mord", 5000, none, booster(true, 4), "done", 4600},
      {"booster on a gun that cannot boost", 5000, [](Gun& g) { g.fit.max_b_time = 0; }, booster(false, 1),
       "refused: This component isn't suitable for this gun", 5000},
      {"booster twice", 5000, [](Gun& g) { g.fit.b_at = true; }, booster(false, 1),
       "refused: This component is already attached to the gun", 5000},
      {"booster short", 399, none, booster(false, 1), "refused: Insufficient coins (400)", 399},
      {"booster on a gun at work", 5000, [](Gun& g) { g.updating = true; }, booster(false, 1), "refused: ", 5000},
      {"oil exact", 200, none, oil, "done", 0},
      {"refill short", 49, none, refill, "refused: Insufficient coins in the wallet", 49},
      {"refill at work", 50, [](Gun& g) { g.updating = true; }, refill, "refused: Gun is still being updating", 50},
      {"refill exact", 50, none, refill, "done", 0},
      {"boost without booster", 500, none, boost, "refused: Booster component must be attached to the gun", 500},
      {"boost short", 99, [](Gun& g) { g.fit.b_at = true; }, boost, "refused: Insufficient coins in the wallet", 99},
      {"boost twice", 500, [](Gun& g) { g.fit.b_at = true, g.fit.boost_time = 10; }, boost,
       "refused: Gun is already boosted", 500},
      {"boost exact", 100, [](Gun& g) { g.fit.b_at = true; }, boost, "done", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int gp = c.gp;
    // Economy works on the caller's gp itself, which is how the test sees the charge; the variable
    // has to outlive it.
    Economy e(gp, catalogue());
    Gun g = gunOf(200);
    c.setUp(g);
    EXPECT_EQ(answerText(c.act(e, g)), c.answer);
    EXPECT_EQ(gp, c.gpAfter);
  }
}

TEST(EconomyRules, OnlyABuilderWhoTurnsTheJobDownKeepsTheComponentPicked) {
  int gp = 5000;
  Economy e(gp, catalogue());
  Gun busy = gunOf(200);
  busy.updating = true;
  // The arrow needs a refusal to be there. Its job flag is true for a gun at work and false when
  // builder 2 is asked for a booster during a phase.
  EXPECT_TRUE(e.attach(busy, false, false, 1)->job);
  EXPECT_FALSE(e.attach(gunOf(200), true, true, 2)->job);
}

TEST(EconomyRules, SellingAndKillsPayUpToTheLargestStoredAmount) {
  int gp = 50;
  Economy e(gp, catalogue());
  // A sale pays half the build price rounded down: 301 gives 150, and 50 + 150 is 200.
  e.sell(gunOf(301));
  EXPECT_EQ(gp, 200);
  // Adding the maximum to 200 would pass it, so the sum has to stop there instead of overflowing.
  e.earn(Amount::kMax);
  EXPECT_EQ(gp, Amount::kMax);
}

// Each minimum is tried one below and exactly met: 1000, 200 and 150 for picks 1 to 3. Picking
// only asks; the GP stay as they were, and the charge comes with attaching.
TEST(EconomyRules, TheComponentPicksAskTheirMinimumsOnly) {
  const struct {
    int pick, gp;
    bool picked;
  } cases[] = {{1, 999, false}, {1, 1000, true}, {2, 199, false}, {2, 200, true}, {3, 149, false}, {3, 150, true}};
  for (const auto& c : cases) {
    int gp = c.gp;
    Economy e(gp, catalogue());
    EXPECT_EQ(!e.pickComponent(c.pick), c.picked) << c.pick << " with " << c.gp;
    EXPECT_EQ(gp, c.gp);
  }
}

// Each gun is weighed against the GP left at its turn.
TEST(EconomyRules, TheMegaRefillerSkipsAGunTheRestCannotPayAndTriesTheNext) {
  int gp = 120;
  Economy e(gp, catalogue());
  Gun dear = gunOf(300), cheap = gunOf(200), busy = gunOf(100);
  // The mega refill takes half the build price, twice what a refill by hand costs. With 120 GP the
  // 300 gun needs 150 and is passed over, then the 200 gun takes 100 and leaves 20.
  busy.updating = true;
  EXPECT_FALSE(e.megaRefill(dear));
  EXPECT_TRUE(e.megaRefill(cheap));
  EXPECT_FALSE(e.megaRefill(busy));
  EXPECT_EQ(gp, 20);

  // The same Economy sees the new amount, since it refers to this variable.
  gp = 1000;
  Gun boosted = gunOf(200), ready = gunOf(200), bare = gunOf(200);
  boosted.fit.b_at = ready.fit.b_at = true;
  boosted.fit.boost_time = 5;
  // A gun still boosted and one without the component are both skipped without charge. Only the
  // ready gun pays, 200 for a build price of 200, so 1000 becomes 800.
  EXPECT_FALSE(e.megaBoost(boosted));
  EXPECT_TRUE(e.megaBoost(ready));
  EXPECT_FALSE(e.megaBoost(bare));
  EXPECT_EQ(gp, 800);
}

// The rows sit at the edges: exchange 1 needs 400 bank coins, so 399 fails; an offer 5 is refused
// however many coins there are; builder 2 is allowed when 2 are unlocked and builder 3 is not. The
// loading refusal repeats the text passed in, which lets each support item name itself.
TEST(EconomyRules, ThePanelsRefuseWithTheirOwnWords) {
  const struct {
    Economy::Answer answer;
    std::string text;
  } cases[] = {
      {Economy::exchangeRefusal(1, 400, true), "refused: Still Processing"},
      {Economy::exchangeRefusal(1, 399, false), "refused: Not enough bank coins"},
      {Economy::exchangeRefusal(4, 6000, false), "done"},
      {Economy::exchangeRefusal(5, 99999, false), "refused: Not enough bank coins"},
      {Economy::builderRefusal(3, 2), "refused: You have to unlock this builder"},
      {Economy::builderRefusal(2, 2), "done"},
      {Economy::supportRefusal(PlayerRecord::Bank::kNotBought, 4, true, "loading"),
       "refused: You have to purchase this feature first"},
      {Economy::supportRefusal(10, 1, true, "loading"), "refused: This won't work with Sam"},
      {Economy::supportRefusal(10, 2, false, "Mega booster is still loading"),
       "refused: Mega booster is still loading"},
      {Economy::supportRefusal(1, 2, true, "loading"), "done"},
  };
  for (const auto& c : cases) EXPECT_EQ(answerText(c.answer), c.text);
}

// Guns and the pad are labelled with a fixed price, components with a multiple of the gun's. A key
// that is not listed, like the misspelt TALSO, gets a dash, and a failed look-up gives -1 or null.
TEST(CatalogueTest, LabelsAndLookUpsNeverInventAnItem) {
  const Catalogue& c = catalogue();
  const struct {
    const char* key;
    const char* label;
  } cases[] = {
      {"TALOS", "100 GP"}, {"SOLO", "500 GP"}, {"GUN PAD", "1000 GP"}, {"BOOSTER", "x2 GP"}, {"OIL COMPONENT", "x1 GP"},
      {"TALSO", "-"},      {"", "-"}};
  for (const auto& k : cases) EXPECT_EQ(c.battleLabel(k.key), k.label) << k.key;
  EXPECT_EQ(c.gunId("BLOB"), 4);
  EXPECT_EQ(c.gunId("GUN PAD"), -1);
  EXPECT_EQ(c.gun(5), nullptr);
  EXPECT_EQ(c.component("BOOST"), nullptr);
  EXPECT_EQ(c.feature("BUILDER")->marketPrices[2], 75000);
}

TEST(CatalogueTest, AMissingOrBrokenFileIsAnEmptyCatalogue) {
  const std::string broken = testing::TempDir() + "catalogue_broken.json";
  std::ofstream(broken) << "{\"guns\": [";
  // Static so that the sink can use it without a capture. It keeps its contents between runs of
  // the test in one process, hence the clear.
  static std::vector<std::string> lines;
  lines.clear();
  dl::setLogSink([](const std::string& l) { lines.push_back(l); });
  for (const std::string& path : {broken, testing::TempDir() + "no_such_catalogue.json"}) {
    const Catalogue c = Catalogue::load(path);
    EXPECT_TRUE(c.guns().empty()) << path;
    EXPECT_EQ(c.battleLabel("TALOS"), "-");
  }
  // The default sink is back before the count, which expects one line from each of the two failed
  // loads.
  dl::setLogSink(nullptr);
  EXPECT_EQ(lines.size(), 2u);
}

// The scene generator writes the gun templates from the catalogue; a hand edit of either shows.
// A feature key is how the save, the market and the starting GP find their ladder: a typo there
// must be named, not read as a feature nobody asks for.
TEST(CatalogueTest, EachFeatureKeyNamesTheGamesFeatureOfItsRow) {
  // The shipped catalogue must have no problems; the cases below then show that the check can find
  // some.
  EXPECT_EQ(catalogue().featureProblems(), std::vector<std::string>());
  struct Case {
    const char* features;
    std::vector<std::string> problems;
  };
  // Keys are compared by position. Two swapped rows therefore give two problems, a list that ends
  // early names the absent key, and a fifth row is reported as unknown.
  const Case cases[] = {
      {R"(["MEGA REFILLER", "MEGA BOOSTER", "INITIAL GP", "BUILDER"])", {}},
      {R"(["MEGA REFILLER", "MEGA BOOSTER", "INITAL GP", "BUILDER"])",
       {R"(feature "INITAL GP" where "INITIAL GP" belongs)"}},
      {R"(["MEGA REFILLER", "MEGA BOOSTER", "BUILDER", "INITIAL GP"])",
       {R"(feature "BUILDER" where "INITIAL GP" belongs)", R"(feature "INITIAL GP" where "BUILDER" belongs)"}},
      {R"(["MEGA REFILLER", "MEGA BOOSTER", "INITIAL GP"])", {R"(no feature "BUILDER")"}},
      {R"(["MEGA REFILLER", "MEGA BOOSTER", "INITIAL GP", "BUILDER", "SHIELD"])",
       {R"(feature "SHIELD" is none of the game's)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    nlohmann::json doc = {{"features", nlohmann::json::array()}};
    // Only the key is filled in, as the check does not need the prices.
    for (const auto& key : nlohmann::json::parse(c.features)) doc["features"].push_back({{"key", key}});
    EXPECT_EQ(Catalogue::parse(doc).featureProblems(), c.problems);
  }
  // A document without a feature list is not a problem, unlike a list that is too short.
  EXPECT_TRUE(Catalogue::parse(nlohmann::json::object()).featureProblems().empty());
}

TEST(CatalogueTest, TheGunTemplatesCarryTheCataloguesPricesAndTexts) {
  std::ifstream in(DUSTLINE_TEST_ASSETS "/scenes/parts/guns.json");
  const nlohmann::json templates = nlohmann::json::parse(in);
  int seen = 0;
  for (const auto& t : templates) {
    // The part may hold other templates; only those whose first behaviour is a Gun are compared.
    if (!t.contains("behaviours") || t["behaviours"][0]["class"] != "Gun") continue;
    const auto& f = t["behaviours"][0]["fields"];
    const Catalogue::Gun* g = catalogue().gun(f["gid"].get<int>());
    ASSERT_NE(g, nullptr) << t["name"];
    EXPECT_EQ(f["vlu"], g->battlePrice) << g->key;
    EXPECT_EQ(f["bvlue"], g->marketPrice) << g->key;
    EXPECT_EQ(f["desc"], g->description) << g->key;
    ++seen;
  }
  // Without this count, a file with no gun templates would pass with nothing compared.
  EXPECT_EQ(seen, static_cast<int>(catalogue().guns().size()));
}

}  // namespace

namespace {

// The save's purchase flags are keyed by the catalogue's guns and components, in its order.
TEST(CatalogueTest, TheSavesItemKeysAreTheCataloguesGunsAndComponents) {
  // Guns first, then components, each in catalogue order. The vectors are compared element by
  // element, so a reordering fails as surely as a wrong key.
  std::vector<std::string> listed;
  for (const auto& g : catalogue().guns()) listed.push_back(g.key);
  for (const auto& c : catalogue().components()) listed.push_back(c.key);
  const auto& keys = GlobalData::itemKeys();
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), listed);
}

}  // namespace
