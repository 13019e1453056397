// The session's build panel and sites: picks, what a tap on a site does, the option ring, the coin
// exchange and the builder.
#include "battle/BattleSession.h"
#include "units/Gun.h"

// Each gun button starts over: earlier picks are let go before the new gun is judged. An id
// without a template stops after that; otherwise canPickGun and locked decide between GunPicked
// and a buzzing refusal.
BattleSession::Events BattleSession::pickGun(int id, bool locked) {
  const int hadPick = pick;
  pick = -1;
  Events out;
  if (oilc_choose) out.push_back(Highlight{2, false});
  if (booster_choose) out.push_back(Highlight{1, false});
  if (spots_on) endOffer(true, out);
  booster_choose = false;
  oilc_choose = false;
  out.push_back(GunDropped{-1});
  if (id < 0 || id >= static_cast<int>(guns.size()) || !guns[static_cast<size_t>(id)]) return out;
  if (economy().canPickGun(*guns[static_cast<size_t>(id)]) && !locked) {
    pick = id;
    choosing = true;
    out.push_back(GunPicked{id});
    return out;
  }
  // The text needs hadPick, since pick is already -1 here. With gun 2 picked, a tap on an
  // unaffordable gun 3 only buzzes; a second tap on it finds no earlier pick and adds the text.
  if (!locked && hadPick < 0) out.push_back(Refused{"Insufficient coins", 1, false});
  choosing = false;
  out.push_back(GunDropped{id});
  out.push_back(Refused{"", 0, true});
  return out;
}

BattleSession::Events BattleSession::pickComponent(int id, bool unlocked) {
  Events out{Highlight{0, false}, Highlight{1, false}, Highlight{2, false}, OfferEnded{}};
  if (choosing) {
    choosing = false;
    out.push_back(PadsBlink{false});
  }
  if (!unlocked || id < 1 || id > 3) return out;
  bool& picked = id == 3 ? oilc_choose : id == 2 ? booster_choose : spots_on;
  if (picked) {
    if (id == 1) endOffer(true, out);
    picked = false;
    return out;
  }
  if (Economy::Answer no = economy().pickComponent(id)) {
    out.push_back(Refused{no->text, 1, true});
    return out;
  }
  // picked refers to one of these three flags, so they are cleared first; the other order would
  // wipe the new pick.
  spots_on = booster_choose = oilc_choose = false;
  picked = true;
  if (id == 1) out.push_back(PadsOffered{});
  out.push_back(Highlight{id - 1, true});
  return out;
}

BattleSession::Events BattleSession::dropPicks() {
  // A dropped gun is no pick at all: the next unaffordable gun button says so again.
  pick = -1;
  choosing = false;
  spots_on = booster_choose = oilc_choose = false;
  return {PadsBlink{false},    GunDropped{-1},      Highlight{0, false},
          Highlight{1, false}, Highlight{2, false}, OfferEnded{}};
}

void BattleSession::endOffer(bool clearHighlight, Events& out) {
  spots_on = false;
  if (clearHighlight) out.push_back(Highlight{0, false});
  out.push_back(OfferEnded{});
}

// The order of the tests sets the priority. A finished battle ignores taps, and a site with a gun
// goes to the component or the ring even while a gun is being chosen. Only a site without one is
// considered for building, then for buying a pad.
BattleSession::Events BattleSession::tapSite(const Site& site) {
  Events out;
  if (finish) return out;
  if (site.gun) {
    if (booster_choose || oilc_choose) attach(*site.gun, booster_choose, out);
    else toggleRing(site, out);
    return out;
  }
  if (choosing) {
    const Gun* proto = pick >= 0 && pick < static_cast<int>(guns.size()) ? guns[static_cast<size_t>(pick)] : nullptr;
    if (!site.pad || !site.shown || !proto) return out;
    // A filled Answer is a refusal. choosing and pick stay as they were, so another tap can try
    // again.
    if (Economy::Answer no = economy().buildGun(*proto)) out.push_back(Refused{no->text, 2, true});
    else out.push_back(Build{pick});
    return out;
  }
  if (!site.pad) return out;
  if (!site.offered) {
    endOffer(true, out);
  } else if (economy().buyPad()) {
    out.push_back(Refused{"", 0, true});
    endOffer(false, out);
  } else {
    out.push_back(PadBought{});
  }
  return out;
}

void BattleSession::attach(const Gun& g, bool booster, Events& out) {
  ringSite.clear();
  out.push_back(RingClosed{});
  if (Economy::Answer no = economy().attach(g, booster, continuing, sbuilder)) {
    // A builder who turns the job down leaves the component picked for another gun.
    if (!no->job) {
      (booster ? booster_choose : oilc_choose) = false;
      out.push_back(Highlight{booster ? 1 : 2, false});
      out.push_back(Refused{no->text, 2, false});
    } else if (!no->text.empty()) {
      out.push_back(Refused{no->text, 2, false});
    }
    return;
  }
  out.push_back(Attach{booster});
}

void BattleSession::toggleRing(const Site& site, Events& out) {
  out.push_back(Cue::GunClick);
  if (ringSite == site.name) {
    ringSite.clear();
    out.push_back(RingClosed{});
    return;
  }
  // optionsSite outlives the ring. Tapping A, then B, moves both names to B with no RingClosed
  // between; tapping B again empties ringSite but leaves optionsSite at B.
  ringSite = optionsSite = site.name;
  out.push_back(RingOpened{});
}

BattleSession::Events BattleSession::ringAction(int option, const Gun* g) {
  Events out{Cue::RingClick};
  if (!g || option < 1 || option > 3) return out;
  if (option == 1) {
    economy().sell(*g);
    forgetGun(optionsSite);
    out.push_back(Sold{});
  } else if (Economy::Answer no = option == 2 ? economy().refill(*g) : economy().boost(*g)) {
    // A refused refill or boost returns before closeRing, so the ring stays open.
    out.push_back(Refused{no->text, 2, false});
    return out;
  } else {
    out.push_back(option == 2 ? Event{Refill{}} : Event{Boost{}});
  }
  for (Event& e : closeRing()) out.push_back(e);
  return out;
}

BattleSession::Events BattleSession::cycleTargeting(const Gun* g) {
  if (!g || finish) return {};
  return {Cue::RingClick, TargetingSet{Targeting::next(g->targeting)}};
}

BattleSession::Events BattleSession::closeRing() {
  ringSite.clear();
  return {RingClosed{}};
}

std::variant<Economy::Exchange, BattleSession::Refused> BattleSession::exchange(int cp) {
  if (Economy::Answer no = Economy::exchangeRefusal(cp, coins, pendingGp != 0)) return Refused{no->text, 1, false};
  // Dereferenced without a test, so this counts on exchangeRefusal to turn away a cp that has no
  // exchange.
  const Economy::Exchange& x = *Economy::exchange(cp);
  coins -= x.coins;
  // The coins go at once while the GP waits here. Until exchangeArrived zeroes it, a non-zero
  // value marks an exchange as under way.
  pendingGp = x.gp;
  return x;
}

void BattleSession::exchangeArrived() {
  // Credited before the reset; the other way round the GP would be lost.
  economy().earn(pendingGp);
  pendingGp = 0;
}

std::optional<BattleSession::Refused> BattleSession::chooseBuilder(int bid, int owned) {
  if (Economy::Answer no = Economy::builderRefusal(bid, owned)) return Refused{no->text, 2, false};
  // Changed only when nothing was refused; attach hands this builder to the Economy.
  sbuilder = bid;
  return std::nullopt;
}
