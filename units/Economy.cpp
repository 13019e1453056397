/*
 * Decides what each purchase in a battle costs, whether it is allowed, and takes the GP for it. An
 * action runs its rule checks first and ends in charge(), so a refusal leaves the wallet
 * untouched. The wallet is the caller's int, held by reference, so a charge or an earning shows
 * there at once. Prices come from the gun's build price or from the catalogue. The static refusal
 * checks only judge the values they are given and change nothing.
 */
#include "units/Economy.h"

#include "platform/core/Log.h"
#include "shell/Amount.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/Gun.h"

namespace {

// Each row holds bank coins, GP, flying coins and delay: the first gives 100 GP for 400 bank
// coins, with 10 coins flying and 3 seconds until the credit.
constexpr Economy::Exchange kExchanges[4] = {{400, 100, 10, 3},
                                             {1500, 500, 10, 3},
                                             {2500, 1000, 12, 3},
                                             {6000, 2500, 15, 5}};
constexpr int kMord = 4;  // the one builder who works while a phase runs
// Oil below this (half a full tank) is what the mega refiller tops up.
constexpr float kMegaRefillBelow = 1.5f;

Economy::Answer no(std::string text) { return Economy::Refusal{std::move(text)}; }

}  // namespace

int Economy::buildPrice(const Gun& proto) { return proto.buildPrice; }

// Without a catalogue entry the price is 0, which a wallet that isn't negative can pay.
int Economy::padPrice() const {
  const Catalogue::Component* pad = catalogue_->component(GlobalData::GUNPAD);
  return pad ? pad->battlePrice : 0;
}

// A multiple of the gun's own price: with timesGunPrice 2, a gun built for 150 GP needs 300 for
// the component.
int Economy::componentPrice(const Gun& g, bool booster) const {
  const Catalogue::Component* c = catalogue_->component(booster ? GlobalData::BOOSTER : GlobalData::OILCOMPONENT);
  return c ? c->timesGunPrice * g.buildPrice : 0;
}

// Pick 1 asks the full pad price, 2 the booster's minimum, and every other value falls to the oil
// component.
int Economy::pickMinimum(int pick) const {
  if (pick == 1) return padPrice();
  const Catalogue::Component* c = catalogue_->component(pick == 2 ? GlobalData::BOOSTER : GlobalData::OILCOMPONENT);
  return c ? c->pickMinimum : 0;
}

// Halves and quarters drop the remainder.
int Economy::refillPrice(const Gun& g) { return g.buildPrice / 4; }
int Economy::boostPrice(const Gun& g) { return g.buildPrice / 2; }
int Economy::sellValue(const Gun& g) { return g.buildPrice / 2; }
// The mega actions cost more than the single ones: for a 100 GP gun, 50 against 25 for a refill
// and 100 against 50 for a boost.
int Economy::megaRefillPrice(const Gun& g) { return g.buildPrice / 2; }
int Economy::megaBoostPrice(const Gun& g) { return g.buildPrice; }

// cp counts from 1 while the table counts from 0, so the range is checked before indexing.
const Economy::Exchange* Economy::exchange(int cp) { return cp >= 1 && cp <= 4 ? &kExchanges[cp - 1] : nullptr; }

// The one place here that lowers the wallet. The test and the subtraction stay together, so a
// price above the wallet can't drive it below zero; a price equal to it is paid and leaves 0.
Economy::Answer Economy::charge(int price, const std::string& refusal) {
  if (!affords(price)) return no(refusal);
  gp_ -= price;
  return std::nullopt;
}

bool Economy::canPickGun(const Gun& proto) const { return affords(buildPrice(proto)); }

Economy::Answer Economy::buildGun(const Gun& proto) { return charge(buildPrice(proto), "Insufficient coins"); }

Economy::Answer Economy::buyPad() { return charge(padPrice(), ""); }

// The first failing check picks the text the player reads, so the order matters: builder, fit,
// already attached, price, then the job.
Economy::Answer Economy::attach(const Gun& g, bool booster, bool duringPhase, int builder) {
  if (duringPhase && builder != kMord) return no("This builder can't work during the battle");
  if (booster && !(g.fit.max_b_time > 0)) return no("This component isn't suitable for this gun");
  if (booster ? g.fit.b_at : g.fit.oc1_at) return no("This component is already attached to the gun");
  const int price = componentPrice(g, booster);
  if (!affords(price)) return no("Insufficient coins (" + std::to_string(price) + ")");
  // A job that would be refused takes no GP; a gun already on a job says so itself.
  if (!g.canTakeJob()) return Refusal{g.updating ? "" : "Sam can do only one job at a time", true};
  // The price was tested above and nothing has changed since, so this charge goes through and its
  // empty refusal is never read.
  return charge(price, "");
}

Economy::Answer Economy::refill(const Gun& g) {
  // A full tank takes nothing, so it is neither charged nor sent to a builder.
  if (g.fullTank()) return no("The tank is already full");
  dl::logDebug("refill: the tank takes oil");
  if (!affords(refillPrice(g))) return no("Insufficient coins in the wallet");
  dl::logDebug("refill: the wallet pays");
  if (g.updating) return no("Gun is still being updating");
  dl::logDebug("refill: the gun is free");
  if (!g.canTakeJob()) return no("Sam can do only one job at a time");
  return charge(refillPrice(g), "");
}

// The booster must be attached and no boost running (boost_time 0) before the wallet is touched;
// the charge comes last, once nothing else can refuse.
Economy::Answer Economy::boost(const Gun& g) {
  if (!g.fit.b_at) return no("Booster component must be attached to the gun");
  if (!affords(boostPrice(g))) return no("Insufficient coins in the wallet");
  if (g.fit.boost_time != 0) return no("Gun is already boosted");
  if (!(g.fit.max_b_time > 0)) return no("This gun can't be boosted");
  // A gun low on fuel ignores a boost: it is not charged for one.
  if (g.lowFuel()) return no("Low on fuel: refill the gun first");
  return charge(boostPrice(g), "");
}

void Economy::sell(const Gun& g) { earn(sellValue(g)); }

void Economy::earn(int add) { gp_ = Amount::add(gp_, add); }

Economy::Answer Economy::pickComponent(int pick) const {
  if (!affords(pickMinimum(pick))) return no("Insufficient coins");
  return std::nullopt;
}

// reloadSeconds doubles as a flag: kNotBought means the feature isn't owned. That is tested first,
// so a player without it isn't told about builders or loading.
Economy::Answer Economy::supportRefusal(int reloadSeconds, int builder, bool reloaded, const char* stillLoading) {
  if (reloadSeconds == PlayerRecord::Bank::kNotBought) return no("You have to purchase this feature first");
  if (builder <= 1) return no("This won't work with Sam");
  if (!reloaded) return no(stillLoading);
  return std::nullopt;
}

bool Economy::megaRefill(const Gun& g) {
  if (g.oil() >= kMegaRefillBelow || g.updating) return false;
  return !charge(megaRefillPrice(g), "");
}

bool Economy::megaBoost(const Gun& g) {
  // A gun low on fuel would ignore the boost, so it is neither chosen nor charged.
  if (!g.fit.b_at || g.fit.boost_time != 0 || g.lowFuel()) return false;
  return !charge(megaBoostPrice(g), "");
}

// An unknown cp has no exchange and gets the same answer as an empty bank; testing x first keeps
// the null from being read. The bank itself is not charged here.
Economy::Answer Economy::exchangeRefusal(int cp, int bankCoins, bool pending) {
  if (pending) return no("Still Processing");
  const Exchange* x = exchange(cp);
  if (!x || bankCoins < x->coins) return no("Not enough bank coins");
  return std::nullopt;
}

// Builders unlock in order, so one number covers them: with 2 owned, builder 2 is allowed and 3 is
// refused.
Economy::Answer Economy::builderRefusal(int bid, int owned) {
  if (owned < bid) return no("You have to unlock this builder");
  return std::nullopt;
}
