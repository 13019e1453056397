/*
 * Sells gun upgrades from tables of values and prices, one pair for each stat of a gun. The stored
 * level is the index into both: -1 means nothing is bought and the gun template's own value
 * counts, and a purchase moves to the level after. setGunD() shows the chosen gun and remembers it
 * in cur, and up() buys a stat for that gun. Both finish a line through showOffer() or showDone(),
 * which keep its gain, price, button and coin in step. Coins and levels live in PlayerRecord; the
 * coins member is a working copy.
 */
#include "screens/Upgrades.h"

#include "online/GamesIds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "online/PlayGame.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "screens/ActEvents.h"
#include "screens/CustomBar.h"
#include "screens/MessageStrip.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/Tutorial.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"

namespace {

constexpr const char* kEvolving = GamesIds::achievement_evolving;
const dl::Color kHidden{0, 0, 0, 0.01f};
const dl::Color kSelected{0.5f, 0.5f, 0.5f, 0.6f};

// One stat of one gun's tables, with the rates widened to the float stats' shape.
struct Ladder {
  // Entry i of both lists belongs to level i. An index checked against one list is used on the
  // other, so they must be equally long.
  std::vector<double> values;
  std::vector<int> prices;
};

// An unknown stat leaves both lists empty, which setGunD() skips and up() treats as fully
// upgraded.
Ladder ladderOf(const GunUpdateDetails& d, int aid) {
  Ladder l;
  auto take = [&l](const auto& values, const std::vector<int>& prices) {
    l.values.assign(values.begin(), values.end());
    l.prices = prices;
  };
  switch (aid) {
    case Upgrades::Damage: take(d.strengths, d.strength_prices); break;
    case Upgrades::Speed: take(d.speeds, d.speed_prices); break;
    case Upgrades::Range: take(d.ranges, d.range_prices); break;
    case Upgrades::Rate: take(d.rates, d.rate_prices); break;
    default: break;
  }
  return l;
}

double baseOf(const Gun& gun, int aid) {
  switch (aid) {
    case Upgrades::Damage: return gun.pow;
    case Upgrades::Speed: return gun.speed;
    case Upgrades::Range: return gun.range;
    default: return gun.rate;
  }
}

int storedLevel(int gid, int aid) { return GunUpdateDetails::storedLevel(gid, Upgrades::statName(aid)); }

// The stat at a stored level; at -1 the template's own value, unknown (lowest) without a template.
double valueAt(const Gun* gun, int aid, const Ladder& l, int level) {
  if (level >= 0) return l.values[static_cast<size_t>(level)];
  // Negative infinity lets any finite first level pass adds(), so a missing template does not
  // block a sale.
  return gun ? baseOf(*gun, aid) : -std::numeric_limits<double>::infinity();
}

// A level that adds nothing to the stat is no level to sell, whatever the table still holds.
bool adds(double current, double next) { return next > current; }

std::string gainText(int aid, double current, double next) {
  // The gain is worked out from the difference itself, not from the two rounded figures. With a
  // full value of 6, a step from 2 to 3 reads 33% and "+16%", though 3 alone reads 50%.
  return "+" + std::to_string(Upgrades::whole(Upgrades::percent(aid, next - current))) + "%";
}

}  // namespace

void Upgrades::describe(dl::Fields& f) {
  f.ref("cons", cons);
  f.ref("coins_value", coins_value);
  f.val("cur", cur);
  f.ref("guns", guns);
  // The scene's field names are built from statName(), which also names the stored level. Changing
  // a stat's name therefore breaks seven scene references and loses sight of the saved levels.
  for (int a = 0; a < kStats; ++a) {
    const std::string s = statName(a);
    f.ref(("c_" + s).c_str(), lines.c_bar[a]);
    f.ref(("n_" + s).c_str(), lines.n_bar[a]);
    f.ref(("c_" + s + "_text").c_str(), lines.c_text[a]);
    f.ref(("plus_" + s).c_str(), lines.plus[a]);
    f.ref(("price_" + s).c_str(), lines.price[a]);
    f.ref(("buy_" + s).c_str(), lines.buy[a]);
    f.ref(("coin_" + s).c_str(), lines.coin[a]);
  }
  f.ref("tut", tut);
  f.ref("msg", msg);
  f.ref("a_msg", a_msg);
  f.ref("gs", gs);
  f.ref("gimgs", gimgs);
  f.ref("shines", shines);
  f.ref("sg_img", card.sg_img);
  f.ref("sg_name", card.sg_name);
  f.ref("sg_desc", card.sg_desc);
  f.ref("up_sound", up_sound);
}

void Upgrades::start() {
  current_.take(this);
  cur = 0;
  // Keeps the place the scene gave each price, because showDone() moves the label to 0 and
  // showOffer() has to put it back. It must run before the first gun is shown.
  for (int a = 0; a < kStats; ++a)
    if (lines.price[a]) priceX[a] = lines.price[a]->obj().localPos.x;
  coins = PlayerRecord::Bank::coins();
  if (coins_value) coins_value->text = std::to_string(coins) + " C ";
  // Started straight into this scene (development, tests) the login never filled the map.
  if (ctx().shared().idata.empty()) ctx().shared().fillItems();
  if (tut) {
    tut->tut_id = -1;
    tut->begin();
  }
  setGList();
  setGunD(0);
  showCard(0);
  if (ctx().shared().email.empty() || !ctx().authentic()) showmsg("Sign up to save progress in cloud");
}

void Upgrades::onDestroy() { current_.release(); }

const char* Upgrades::statName(int aid) {
  static const char* names[kStats] = {"damage", "speed", "range", "rate"};
  return aid >= 0 && aid < kStats ? names[aid] : "";
}

double Upgrades::percent(int aid, double v) {
  if (aid == Rate) {
    // Rates are rounded to a whole number and divided as integers, so the fraction is dropped: if
    // m_rate were 40, a rate of 7 would give 700 / 40 = 17.
    const int wholePercent = static_cast<int>(std::lround(v)) * 100 / GunUpdateDetails::m_rate;
    return wholePercent;
  }
  double full = aid == Damage  ? GunUpdateDetails::m_strength
                : aid == Speed ? GunUpdateDetails::m_speed
                               : GunUpdateDetails::m_range;
  return v * 100.0 / full;
}

int Upgrades::whole(double p) {
  // The tables hold binary floats: 3.3 is stored a hair below, and 3.3 of 6 must still read 55.
  constexpr double slack = 1e-3;
  // The cast cuts towards zero, so the slack is added away from zero: 54.9999 becomes 55, while
  // 54.9 stays 54.
  return static_cast<int>(p >= 0 ? p + slack : p - slack);
}

std::string Upgrades::priceFormat(int p) {
  if (p < 1000) return std::to_string(p);
  // Thousands with the fraction's trailing zeros dropped: 1000 "1K", 1500 "1.5K", 1250 "1.25K".
  std::string s = std::to_string(p / 1000);
  if (int rest = p % 1000) {
    // Adding 1000 and cutting the first digit keeps leading zeros: for 1050 the rest 50 becomes
    // "050", then "05", giving "1.05K". The rest is not zero here, so the trimming stops at a
    // digit.
    std::string frac = std::to_string(1000 + rest).substr(1);
    while (frac.back() == '0') frac.pop_back();
    s += "." + frac;
  }
  return s + "K";
}

// Takes the shine off every slot, hides those without a gun and resets the tint of the others. It
// goes by gid, so setGList() has to hand out the ids first.
void Upgrades::clearSlots() {
  for (dl::Image* s : shines)
    if (s) s->obj().setActive(false);
  for (dl::GameObject* slot : gs) {
    if (!slot) continue;
    ActEvents* ev = slot->get<ActEvents>();
    if (!ev || ev->gid == -1) slot->setActive(false);
    else if (auto* img = slot->get<dl::Image>()) img->color = kHidden;
  }
}

void Upgrades::markSlot(int i) {
  if (i < 0 || i >= static_cast<int>(gs.size()) || !gs[i]) return;
  if (auto* img = gs[i]->get<dl::Image>()) img->color = kSelected;
  if (i < static_cast<int>(shines.size()) && shines[i]) shines[i]->obj().setActive(true);
}

void Upgrades::showCard(int gid) {
  // The picture and the name are the catalogue's: the templates' own picture is the battle turret
  // and their object names are scene names.
  if (card.sg_img) card.sg_img->sprite = GunUpdateDetails::spriteOf(gid);
  if (card.sg_name) card.sg_name->text = GunUpdateDetails::nameOf(gid);
  if (card.sg_desc && gid >= 0 && gid < static_cast<int>(guns.size()) && guns[gid])
    card.sg_desc->text = guns[gid]->desc;
}

void Upgrades::setGList() {
  // Slot i stands for gun i, so a locked gun's slot is passed over and not filled by the next gun.
  for (int i = 0; i < GunUpdateDetails::kGuns && i < static_cast<int>(gs.size()); ++i) {
    if (!ctx().shared().unlocked(GunUpdateDetails::nameOf(i)) || !gs[i]) continue;
    if (auto* img = gs[i]->get<dl::Image>()) img->color = kHidden;
    if (auto* ev = gs[i]->get<ActEvents>()) ev->gid = i;
    if (i < static_cast<int>(gimgs.size()) && gimgs[i]) gimgs[i]->sprite = GunUpdateDetails::spriteOf(i);
  }
  clearSlots();
  markSlot(0);
  setGunD(0);
}

// The exactBar flag touches the bars alone; the text takes whole per cents either way. A share of
// 54.9 with the flag set draws the bar at 54.9 beside "54%".
void Upgrades::showStat(int aid, double current, double next, int cost, bool exactBar) {
  const double pc = percent(aid, current), pn = percent(aid, next);
  if (lines.c_bar[aid]) lines.c_bar[aid]->fillPercentage(static_cast<float>(exactBar ? pc : whole(pc)));
  if (lines.n_bar[aid]) lines.n_bar[aid]->fillPercentage(static_cast<float>(exactBar ? pn : whole(pn)));
  if (lines.c_text[aid]) lines.c_text[aid]->text = "CURRENT  " + std::to_string(whole(pc)) + "%";
  if (adds(current, next)) showOffer(aid, gainText(aid, current, next), priceFormat(cost));
  else showDone(aid);
}

// Sets every element that showDone() changes, so a line that read as finished for one gun is fully
// restored when another gun still has levels to sell.
void Upgrades::showOffer(int aid, const std::string& gain, const std::string& cost) {
  if (lines.plus[aid]) lines.plus[aid]->text = gain;
  if (lines.price[aid]) {
    lines.price[aid]->text = cost;
    lines.price[aid]->obj().localPos.x = priceX[aid];
  }
  if (lines.buy[aid]) lines.buy[aid]->sprite = "up_buy";
  if (lines.coin[aid]) lines.coin[aid]->obj().setActive(true);
}

// A finished stat reads as done: no green button, no coin, nothing left to pay.
void Upgrades::showDone(int aid) {
  if (lines.plus[aid]) lines.plus[aid]->text = "\u2714";
  if (lines.price[aid]) {
    lines.price[aid]->text = "FULL";
    lines.price[aid]->obj().localPos.x = 0;
  }
  if (lines.buy[aid]) lines.buy[aid]->sprite = "up_buy_done";
  if (lines.coin[aid]) lines.coin[aid]->obj().setActive(false);
}

// Gives null outside the list, which valueAt() accepts.
Gun* Upgrades::gun(int gid) const {
  return gid >= 0 && gid < static_cast<int>(guns.size()) ? guns[static_cast<size_t>(gid)] : nullptr;
}

void Upgrades::setGunD(int c) {
  cur = c;
  if (c < 0 || c >= static_cast<int>(guns.size()) || !guns[c]) return;
  const GunUpdateDetails d(c);
  for (int aid = 0; aid < kStats; ++aid) {
    const Ladder l = ladderOf(d, aid);
    if (l.values.empty()) continue;
    const int level = storedLevel(c, aid);
    double current, next;
    int cost;
    // With three entries, level -1 compares the template's value with entry 0. Level 1 compares
    // entries 1 and 2 at the price of entry 2. Level 2 is the last: next equals current and the
    // cost is 0, so showStat() shows the line as done.
    if (level == -1) {
      current = baseOf(*guns[c], aid);
      next = l.values[0];
      cost = l.prices[0];
    } else {
      current = l.values[level];
      const bool last = level + 1 >= static_cast<int>(l.values.size());
      next = last ? current : l.values[level + 1];
      cost = last ? 0 : l.prices[level + 1];
    }
    // Damage and range bars take the exact share here; speed and rate show whole per cents.
    showStat(aid, current, next, cost, aid == Damage || aid == Range);
  }
}

void Upgrades::up(int aid) {
  play(ctx().shared().tick);
  // The balance is read anew, so the price check does not rest on the copy made when the screen
  // opened.
  coins = PlayerRecord::Bank::coins();
  if (aid < 0 || aid >= kStats) return;
  const GunUpdateDetails d(cur);
  const Ladder l = ladderOf(d, aid);
  // This is the level about to be bought: a stored -1 gives 0, the first entry of both lists.
  const int n = storedLevel(cur, aid) + 1;
  const bool last = n >= static_cast<int>(l.prices.size());
  // The end of the table is tested first, so values is not read past its last entry. The second
  // test also ends the sale when the next level would not raise the stat.
  if (last || !adds(valueAt(gun(cur), aid, l, n - 1), l.values[static_cast<size_t>(n)])) {
    showmsg("Fully upgraded");
    return;
  }
  // An exact balance is enough: 500 coins pay a price of 500 and leave 0.
  if (coins < l.prices[n]) {
    showmsg("Not enough coins to purchase this item");
    return;
  }
  PlayerRecord::Batch change;  // the price and the level are saved together
  coins -= l.prices[n];
  PlayerRecord::Bank::setCoins(coins);
  if (coins_value) coins_value->text = std::to_string(coins) + " C ";

  PlayerRecord::Bank::setGunLevel(cur, statName(aid), n);

  play(up_sound);
  const double now = l.values[n];
  // After a purchase every bar, damage's aside, takes the whole per cent.
  const double pc = percent(aid, now);
  if (lines.c_text[aid]) lines.c_text[aid]->text = "CURRENT  " + std::to_string(whole(pc)) + "%";
  if (lines.c_bar[aid]) lines.c_bar[aid]->fillPercentage(static_cast<float>(aid == Damage ? pc : whole(pc)));
  showmsg("Ability is upgraded");
  PlayGame::unlockAchievement(kEvolving);

  // The line now offers the level after the one just bought. At the end of the table the second
  // bar is left alone, as it was already drawn for the value that has now become current.
  if (n + 1 < static_cast<int>(l.values.size())) {
    const double next = l.values[n + 1];
    const double pn = percent(aid, next);
    if (lines.n_bar[aid]) lines.n_bar[aid]->fillPercentage(static_cast<float>(aid == Damage ? pn : whole(pn)));
    if (adds(now, next)) showOffer(aid, gainText(aid, now, next), priceFormat(l.prices[n + 1]));
    else showDone(aid);
  } else {
    showDone(aid);
  }
}

void Upgrades::showmsg(const std::string& m) { MessageStrip::show(*this, msg, a_msg, m); }

void Upgrades::resetAnim() { MessageStrip::hide(a_msg); }

void Upgrades::gotoHome() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::MenuStatic);
}

void Upgrades::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<Upgrades>();
  ops.cls<CustomBar>();
  ops.op<Upgrades>("setGList", &Upgrades::setGList);
  ops.op<Upgrades>("setGunD", &Upgrades::setGunD);
  ops.op<Upgrades>("up", &Upgrades::up);
  ops.op<Upgrades>("showmsg", &Upgrades::showmsg);
  // MessageStrip schedules the hiding of a message by this very string, so it has to stay
  // registered under this name or the strip would remain up.
  ops.op<Upgrades>("resetAnim", &Upgrades::resetAnim);
  ops.op<Upgrades>("gotoHome", &Upgrades::gotoHome);
}
