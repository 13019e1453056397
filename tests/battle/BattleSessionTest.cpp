// The battle's rules as a plain session, without a scene: each command's events, in order, and
// the state it leaves.
#include "battle/BattleSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/Catalogue.h"
#include "units/Gun.h"

namespace {

using S = BattleSession;

const Catalogue& catalogue() {
  static const Catalogue c = Catalogue::load(DUSTLINE_TEST_ASSETS "/catalogue.json");
  return c;
}

// The events as one line, so that each case reads as what the player gets.
std::string line(const S::Events& events) {
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
  for (const S::Event& e : events) {
    // A refusal is one event that may both buzz and show a toast, so the two run together as
    // "buzztoast '...'", while a comma between them means separate events. The text is printed
    // only when its time is above zero.
    if (auto* r = std::get_if<S::Refused>(&e))
      add(std::string(r->buzz ? "buzz" : "") + (r->seconds > 0 ? "toast '" + r->text + "'" : ""));
    else if (auto* c = std::get_if<S::Cue>(&e)) add(*c == S::Cue::GunClick ? "gun click" : "ring click");
    else if (auto* h = std::get_if<S::Highlight>(&e))
      add("component " + std::to_string(h->item) + (h->on ? " on" : " off"));
    else if (auto* p = std::get_if<S::GunPicked>(&e)) add("gun " + std::to_string(p->id) + " picked");
    else if (auto* d = std::get_if<S::GunDropped>(&e)) add("gun " + std::to_string(d->id) + " dropped");
    else if (auto* b = std::get_if<S::PadsBlink>(&e)) add(b->on ? "pads blink" : "pads still");
    else if (std::holds_alternative<S::PadsOffered>(e)) add("pads offered");
    else if (std::holds_alternative<S::OfferEnded>(e)) add("offer ends");
    else if (std::holds_alternative<S::PadBought>(e)) add("pad bought");
    else if (auto* g = std::get_if<S::Build>(&e)) add("build " + std::to_string(g->id));
    else if (auto* a = std::get_if<S::Attach>(&e)) add(a->booster ? "attach booster" : "attach oil");
    else if (std::holds_alternative<S::RingOpened>(e)) add("ring opens");
    else if (std::holds_alternative<S::RingClosed>(e)) add("ring shuts");
    else if (std::holds_alternative<S::Sold>(e)) add("sold");
    else if (std::holds_alternative<S::Refill>(e)) add("refill");
    else if (std::holds_alternative<S::Boost>(e)) add("boost");
    else if (auto* t = std::get_if<S::TargetingSet>(&e)) add(std::string("targets ") + Targeting::name(t->mode));
    else if (std::holds_alternative<S::UnitsCleared>(e)) add("units cleared");
    else if (std::holds_alternative<S::PhaseStarted>(e)) add("phase started");
    else if (auto* pe = std::get_if<S::PhaseEnded>(&e)) add(pe->startNext ? "phase ended, next" : "phase ended");
    else if (std::holds_alternative<S::MissionEnded>(e)) add("mission ended");
    else if (std::holds_alternative<S::LifeLost>(e)) add("life lost");
  }
  return out;
}

// A phase of entries with no templates (the spawner names come from the test); shields, if any.
MDetails phase(std::vector<int> count, std::vector<int> gap, std::vector<int> shields) {
  // The size has to be read before count is moved from below. One null template stands for each
  // entry.
  std::vector<dl::GameObject*> ens(count.size(), nullptr);
  std::optional<std::vector<int>> powers;
  if (!shields.empty()) powers = std::move(shields);
  return MDetails(std::move(ens), std::move(count), std::move(gap), false, std::move(powers));
}

// Holds two guns that the session only points at: proto is for sale in place 0 of the panel,
// beside an empty place 1, and built already stands on tile (102). They live as long as the
// fixture, so their addresses stay good when fresh() replaces the session.
class BattleSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A session of its own for each case, and the built gun as it was built.
  void fresh() {
    s = S();
    s.catalogue = &catalogue();
    s.guns = {&proto, nullptr};
    for (Gun* g : {&proto, &built}) {
      // Only the fields that the tables change or rely on are put back, because the guns
      // themselves are not rebuilt. A case that alters another gun field must have it reset here,
      // or it leaks into the next case of the loop.
      g->buildPrice = 200;
      g->fit.max_b_time = 600;
      g->updating = g->fit.b_at = false;
    }
  }
  // The last two flags tell the empty sites apart: neither for bare ground, the first alone for a
  // pad that can take a gun, both for a site on offer.
  S::Site bare() const { return {"tile (101)", nullptr, true, false, false}; }
  S::Site offered() const { return {"tile (101)", nullptr, true, true, true}; }
  S::Site freePad() const { return {"tile (101)", nullptr, true, true, false}; }
  S::Site gunSite() const { return {"tile (102)", &built, true, true, false}; }

  Gun proto, built;
  S s;
};

TEST_F(BattleSessionTest, ATapOnASiteDoesWhatThePanelHasPicked) {
  struct Case {
    const char* what;
    int gp;
    std::function<void(S&, Gun&)> setUp;
    S::Site site;
    std::string events;
    int gpAfter;
  };
  auto none = [](S&, Gun&) {};
  // The pick is set straight on the session instead of through pickGun(), so no event of the
  // picking itself is involved. Place 0 holds proto at 200, hence the pair of cases at 200 GP,
  // which builds and leaves 0, and at 199, which is refused and leaves 199.
  auto gun = [](S& s, Gun&) { s.pick = 0, s.choosing = true; };
  auto booster = [](S& s, Gun&) { s.booster_choose = true; };
  const S::Site freePad = this->freePad(), bare = this->bare(), offered = this->offered(), gunSite = this->gunSite();
  const std::vector<Case> cases = {
      {"a picked gun on a free pad", 200, gun, freePad, "build 0", 0},
      {"a picked gun it cannot pay", 199, gun, freePad, "buzztoast 'Insufficient coins'", 199},
      {"a picked gun on a bare site", 500, gun, bare, "", 500},
      {"an offered site bought", 1000, none, offered, "pad bought", 0},
      {"an offered site it cannot pay", 999, none, offered, "buzz, offer ends", 999},
      {"a bare site ends the offer", 999, none, bare, "component 0 off, offer ends", 999},
      {"a booster on a gun", 400, booster, gunSite, "ring shuts, attach booster", 0},
      {"a booster it cannot pay", 399, booster, gunSite,
       "ring shuts, component 1 off, toast 'Insufficient coins (400)'", 399},
      {"a booster on a gun at work", 5000, [](S& s, Gun& g) { s.booster_choose = true, g.updating = true; }, gunSite,
       "ring shuts", 5000},
      {"oil during a phase, Sam", 5000, [](S& s, Gun&) { s.oilc_choose = true, s.continuing = true; }, gunSite,
       "ring shuts, component 2 off, toast 'This builder can't work during the battle'", 5000},
      {"a gun with nothing picked", 0, none, gunSite, "gun click, ring opens", 0},
      {"the gun whose ring is open", 0, [](S& s, Gun&) { s.ringSite = "tile (102)"; }, gunSite, "gun click, ring shuts",
       0},
      {"anything once the mission is over", 5000, [](S& s, Gun&) { s.finish = true, s.pick = 0, s.choosing = true; },
       freePad, "", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    s.gp = c.gp;
    c.setUp(s, built);
    EXPECT_EQ(line(s.tapSite(c.site)), c.events);
    EXPECT_EQ(s.gp, c.gpAfter);
  }
}

TEST_F(BattleSessionTest, AComponentRefusedOnlyByTheBuilderStaysPicked) {
  s.gp = 5000;
  s.oilc_choose = true;
  built.updating = true;  // Sam's job answer: the gun says so itself
  s.tapSite(gunSite());
  // A gun at work turns the tap away without a toast and without dropping the pick. The work flag
  // is then cleared and the GP emptied, which leaves the price as the ground for the second
  // refusal.
  EXPECT_TRUE(s.oilc_choose);
  built.updating = false;
  s.gp = 0;
  s.tapSite(gunSite());
  EXPECT_FALSE(s.oilc_choose) << "a price refusal drops it";
}

TEST_F(BattleSessionTest, TheRingsOptionsActOnTheSiteItLastOpenedOn) {
  struct Case {
    const char* what;
    int option, gp;
    std::function<void(Gun&)> setUp;
    std::string events;
    int gpAfter;
  };
  // With a build price of 200 a sale pays 100, a refill takes 50 and a boost 100, so 49 GP is one
  // short of the refill. An option that goes through ends with the ring shutting, and a refused
  // one does not.
  const std::vector<Case> cases = {
      {"sell", 1, 0, [](Gun&) {}, "ring click, sold, ring shuts", 100},
      {"refill", 2, 50, [](Gun&) {}, "ring click, refill, ring shuts", 0},
      {"refill it cannot pay", 2, 49, [](Gun&) {}, "ring click, toast 'Insufficient coins in the wallet'", 49},
      {"boost", 3, 100, [](Gun& g) { g.fit.b_at = true; }, "ring click, boost, ring shuts", 0},
      {"boost without a booster", 3, 500, [](Gun&) {},
       "ring click, toast 'Booster component must be attached to the gun'", 500},
      {"no such option", 4, 500, [](Gun&) {}, "ring click", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.setUp(built);
    s.tapSite(gunSite());
    s.closeRing();  // shut, the options still belong to its site
    s.gp = c.gp;
    EXPECT_EQ(line(s.ringAction(c.option, &built)), c.events);
    EXPECT_EQ(s.gp, c.gpAfter);
    EXPECT_EQ(s.optionsSite, "tile (102)");
  }
}

TEST_F(BattleSessionTest, TheTargetingControlTurnsTheGunRoundItsFourModesAndKeepsTheRingOpen) {
  s.tapSite(gunSite());
  const int gp = s.gp = 300;
  for (const char* mode : {"LAST", "STRONGEST", "CLOSEST", "FIRST", "LAST"}) {
    const S::Events out = s.cycleTargeting(&built);
    EXPECT_EQ(line(out), std::string("ring click, targets ") + mode);
    // The event carries the new mode and the caller puts it on the gun, so the next turn goes on
    // from there. TargetingSet has to be the last event, as std::get throws on any other type.
    // Five turns from FIRST pass through the four modes and reach LAST a second time.
    built.targeting = std::get<S::TargetingSet>(out.back()).mode;
  }
  EXPECT_EQ(s.ringSite, "tile (102)") << "the ring stays open for another turn";
  EXPECT_EQ(s.gp, gp) << "it costs nothing";
  EXPECT_EQ(line(s.cycleTargeting(nullptr)), "") << "no gun";
  s.finish = true;
  EXPECT_EQ(line(s.cycleTargeting(&built)), "") << "the mission is over";
}

TEST_F(BattleSessionTest, PicksDropWhatWasPickedAndSayWhyTheyAreRefused) {
  const std::string cleared = "component 0 off, component 1 off, component 2 off, offer ends";
  s.gp = 500;
  EXPECT_EQ(line(s.pickGun(0, false)), "gun -1 dropped, gun 0 picked");
  EXPECT_TRUE(s.choosing);
  EXPECT_EQ(line(s.pickComponent(1, true)), cleared + ", pads still, buzztoast 'Insufficient coins'")
      << "pads ask more than 500";
  EXPECT_FALSE(s.choosing);
  s.gp = 1000;
  EXPECT_EQ(line(s.pickComponent(1, true)), cleared + ", pads offered, component 0 on");
  EXPECT_TRUE(s.spots_on);
  EXPECT_EQ(line(s.pickComponent(1, true)), cleared + ", component 0 off, offer ends") << "a second tap ends the offer";
  EXPECT_FALSE(s.spots_on);
  EXPECT_EQ(line(s.pickComponent(2, false)), cleared) << "not bought";
  s.booster_choose = true;
  EXPECT_EQ(line(s.dropPicks()), "pads still, gun -1 dropped, " + cleared);
  EXPECT_FALSE(s.somethingPicked());
  s.gp = 199;
  // Two separate refusals: the toast comes before the drop and the buzz after it. The toast needs
  // no gun to be picked beforehand; below, a gun is picked at 500 GP first, and at 199 the same
  // refusal only buzzes.
  EXPECT_EQ(line(s.pickGun(0, false)), "gun -1 dropped, toast 'Insufficient coins', gun 0 dropped, buzz");
  s.gp = 500;
  s.pickGun(0, false);
  s.gp = 199;
  EXPECT_EQ(line(s.pickGun(0, false)), "gun -1 dropped, gun 0 dropped, buzz") << "said once while a gun was picked";
  EXPECT_EQ(line(s.pickGun(0, true)), "gun -1 dropped, gun 0 dropped, buzz") << "a locked gun";
  s.oilc_choose = true;
  EXPECT_EQ(line(s.pickGun(1, false)), "component 2 off, gun -1 dropped") << "no gun in that place";
  EXPECT_FALSE(s.oilc_choose);
}

TEST_F(BattleSessionTest, AnExchangeTakesTheCoinsAtOnceAndPaysItsGpOnArrival) {
  s.coins = 500;
  s.gp = 10;
  // This really performs the exchange and then reports: an empty answer means that the coins are
  // already taken and the exchange is running, so each call can change what the next one meets.
  auto refusal = [&](int cp) {
    auto a = s.exchange(cp);
    return std::holds_alternative<S::Refused>(a) ? std::get<S::Refused>(a).text : "";
  };
  EXPECT_NE(refusal(2), "") << "1500 coins asked of 500";
  EXPECT_EQ(refusal(1), "");
  // Exchange 1 takes 400 coins and pays 100 GP, so 500 coins become 100 at once and 10 GP become
  // 110 on arrival. The purse is then filled to 5000 so that a shortage cannot be what refuses the
  // next call.
  EXPECT_EQ(s.coins, 100);
  EXPECT_EQ(s.gp, 10) << "the GP comes with its coins";
  s.coins = 5000;
  EXPECT_NE(refusal(1), "") << "one exchange at a time";
  s.exchangeArrived();
  EXPECT_EQ(s.gp, 110);
  EXPECT_EQ(refusal(1), "");
  s.exchangeArrived();
  EXPECT_EQ(refusal(9), "Not enough bank coins") << "no such exchange";
}

TEST_F(BattleSessionTest, PhasesQueueTheirUnitsAndEndTheMission) {
  s.delay = 60;
  EXPECT_EQ(line(s.startPhase([](const dl::GameObject*) { return "initA"; })), "buzz") << "no phases";
  s.ml.push_back(phase({2, 1}, {3, 1}, {0, 1}));
  s.ml.push_back(phase({1}, {1}, {}));
  s.autoPlay = true;
  int n = 0;
  // The name is asked for once per entry, not per unit: the first call answers initA and both
  // units of the first entry carry it, so the second call belongs to the second entry.
  auto spawner = [&](const dl::GameObject*) { return n++ == 0 ? std::string("initA") : std::string("initB"); };
  EXPECT_EQ(line(s.startPhase(spawner)), "units cleared, phase started");
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(line(s.startPhase(spawner)), "buzz") << "the lead-in second counts as running";
  ASSERT_EQ(s.cq.size(), 3u);
  // With a delay of 60 the first unit is due at 60, the second three gaps later at 60 + 3 * 60 =
  // 240, and the next entry opens 120 after that, at 360. Its shield value of 1 puts the suffix on
  // the name; 0 leaves the name plain.
  EXPECT_EQ(s.cq[0].name + " " + std::to_string(s.cq[0].due), "initA 60");
  EXPECT_EQ(s.cq[1].name + " " + std::to_string(s.cq[1].due), "initA 240");
  EXPECT_EQ(s.cq[2].name + " " + std::to_string(s.cq[2].due), "initB_sheild 360");
  EXPECT_FALSE(s.tickClock()) << "the clock waits for the lead-in";
  s.leadInOver();
  std::vector<std::string> spawned;
  for (int t = 0; t < 400; ++t)
    if (auto due = s.tickClock()) spawned.push_back(*due + "@" + std::to_string(s.q_sec));
  EXPECT_EQ(spawned, (std::vector<std::string>{"initA@60", "initA@240", "initB_sheild@360"}));
  // Neither unitKilled() nor unitThrough() counts the unit as gone. It takes three unitGone()
  // calls, one for each unit queued, to end the phase, so a caller has to make that call as well
  // as the pay or the life.
  s.unitKilled(5);
  EXPECT_EQ(s.gp, 5);
  EXPECT_EQ(line(s.unitGone()), "");
  EXPECT_EQ(line(s.unitThrough()), "life lost");
  EXPECT_EQ(line(s.unitGone()), "");
  EXPECT_EQ(line(s.unitGone()), "phase ended, next");
  EXPECT_FALSE(s.ongoing);
  s.startPhase(spawner);
  s.leadInOver();
  EXPECT_EQ(line(s.unitGone()), "mission ended") << "the last phase drained";
  s.life = 1;
  EXPECT_EQ(line(s.unitThrough()), "life lost, mission ended");
  s.finish = true;
  EXPECT_EQ(line(s.unitGone()), "") << "a mission over stays over";
}

TEST_F(BattleSessionTest, TheLivesLeftGradeTheMission) {
  // Ten lives give three stars, five to nine two, one to four one, and zero or fewer lose. One
  // star is worth 460, so three pay 1380 and two 920.
  const struct {
    int life;
    bool won;
    int stars, earned;
  } cases[] = {{10, true, 3, 3 * 460}, {9, true, 2, 2 * 460}, {5, true, 2, 2 * 460}, {4, true, 1, 460},
               {1, true, 1, 460},      {0, false, 0, 0},      {-1, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("life " + std::to_string(c.life));
    s.life = c.life;
    const S::Outcome o = s.outcome(6, 1);  // 100 + 360 a star
    EXPECT_EQ(o.won, c.won);
    EXPECT_EQ(o.stars, c.stars);
    EXPECT_EQ(o.earned, c.earned);
  }
}

TEST_F(BattleSessionTest, OnlyAnOwnedBuilderIsHired) {
  // True means refused: builder 3 is beyond the 2 owned, so sbuilder stays at 1. A false answer is
  // the one that goes with a change.
  EXPECT_TRUE(s.chooseBuilder(3, 2));
  EXPECT_EQ(s.sbuilder, 1);
  EXPECT_FALSE(s.chooseBuilder(2, 2));
  EXPECT_EQ(s.sbuilder, 2);
}

}  // namespace
