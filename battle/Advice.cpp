#include "battle/Advice.h"

#include <algorithm>
#include <cctype>

#include "shell/Catalogue.h"

namespace {

using Tip = Advice::Tip;
using Facts = Advice::Facts;

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool owns(const Facts& f, const std::string& key) {
  return std::find(f.owned.begin(), f.owned.end(), key) != f.owned.end();
}

bool hits(const Catalogue::Gun& g, bool air) { return g.kind.find(air ? "air" : "ground") != std::string::npos; }

// The kind with most units through, on the route asked for (any route for `either`).
const LeakReport::Through* worst(const LeakReport& r, bool air, bool either) {
  const LeakReport::Through* w = nullptr;
  for (const auto& t : r.through)
    if ((either || t.air == air) && (!w || t.count > w->count)) w = &t;
  return w;
}

Tip buyItem(const std::string& line, const std::string& key, int price, int coins, Advice::Buy buy) {
  Tip t;
  t.buy = buy, t.item = key, t.price = price, t.affordable = coins >= price;
  t.line = t.affordable ? line : line + " (" + std::to_string(price) + " coins)";
  return t;
}

// The next mission cannot be entered without an item the player lacks.
Tip gate(const Facts& f, const Catalogue& c) {
  const Catalogue::Gun* g = c.gun(f.nextNeeds);
  if (!g) return {};
  return buyItem("Mission " + std::to_string(f.nextMission) + " needs the " + g->key + " " + g->role +
                     ": it is in the market",
                 g->key, g->marketPrice, f.coins, Advice::Buy::Item);
}

// Flyers through and nothing owned that hits them: the cheapest air gun of the market.
Tip airGun(const Facts& f, const Catalogue& c) {
  if (!worst(f.leaks, true, false)) return {};
  for (const auto& g : c.guns())
    if (hits(g, true) && (g.marketPrice == 0 || owns(f, g.key))) return {};
  const Catalogue::Gun* best = nullptr;
  for (const auto& g : c.guns())
    if (hits(g, true) && (!best || g.marketPrice < best->marketPrice)) best = &g;
  if (!best) return {};
  return buyItem("Flyers got through: the " + best->key + " air gun is in the market", best->key, best->marketPrice,
                 f.coins, Advice::Buy::Item);
}

// Lost in the first phase, before kills pay: more GP at the start builds more guns.
Tip startGp(const Facts& f, const Catalogue& c) {
  if (f.won || f.phase > 1) return {};
  for (const auto& ft : c.features()) {
    if (ft.key != "INITIAL GP") continue;
    for (size_t i = 0; i < ft.marketPrices.size(); ++i)
      if (ft.values[i + 1] > f.startGp)
        return buyItem("Buy " + std::to_string(ft.values[i + 1]) +
                           " starting GP in the market: the first phase needs more guns",
                       ft.key, ft.marketPrices[i], f.coins, Advice::Buy::StartGp);
  }
  return {};
}

// Units through where no gun reaches: the stretch they crossed uncovered, or the first one.
Tip uncovered(const Facts& f) {
  const LeakReport::Through* w = worst(f.leaks, false, true);
  if (!w) return {};
  const LeakReport::Stretch* at = nullptr;
  for (const auto& s : f.leaks.uncovered)
    if (s.air == w->air && s.to >= std::max(w->lostAt, 0) && (!at || s.from < at->from)) at = &s;
  if (!at) return {};
  Tip t;
  if (at->from == 0 && at->to == 100) {
    t.line = "No gun reached the " + lower(Advice::plural(w->kind)) + ": build guns beside their route";
    return t;
  }
  t.line = Advice::plural(w->kind) + " got through the uncovered stretch at " +
           std::to_string((at->from + at->to) / 2) + " %: build a gun there";
  return t;
}

// A ground gun of the market the bank pays for, for ground units through.
Tip groundGun(const Facts& f, const Catalogue& c) {
  const LeakReport::Through* w = worst(f.leaks, false, false);
  if (!w) return {};
  const Catalogue::Gun* best = nullptr;
  for (const auto& g : c.guns())
    if (g.kind == "ground" && g.marketPrice > 0 && !owns(f, g.key) && (!best || g.marketPrice < best->marketPrice))
      best = &g;
  if (!best || f.coins < best->marketPrice) return {};
  return buyItem(Advice::plural(w->kind) + " got through: " + best->key + " is in the market", best->key,
                 best->marketPrice, f.coins, Advice::Buy::Item);
}

// An upgrade the bank pays for, of a gun that hits the units that got through: the gun built
// most when it does, else the one whose next level is cheapest.
Tip upgrade(const Facts& f, const Catalogue& c) {
  const LeakReport::Through* w = worst(f.leaks, false, true);
  const Advice::Upgrade* best = nullptr;
  for (const Advice::Upgrade& u : f.upgrades) {
    const Catalogue::Gun* g = c.gun(u.gid);
    if (!g || u.stat.empty() || f.coins < u.price || (w && !hits(*g, w->air)) || g->key == "BLOB") continue;
    if (!best || u.gid == f.builtMost || (best->gid != f.builtMost && u.price < best->price)) best = &u;
  }
  if (!best) return {};
  Tip t;
  t.line = "Upgrade " + c.gun(best->gid)->key + " " + best->stat;
  t.buy = Advice::Buy::Upgrade, t.gid = best->gid, t.stat = best->stat, t.price = best->price;
  t.affordable = true;
  return t;
}

Tip more(const Facts& f) {
  const LeakReport::Through* w = worst(f.leaks, false, true);
  Tip t;
  if (w)
    t.line = Advice::plural(w->kind) + " got through: build more guns on the " + (w->air ? "air" : "ground") + " route";
  else if (!f.won) t.line = "Build guns before you press START";
  return t;
}

}  // namespace

std::string Advice::plural(const std::string& kind) {
  std::string s;
  bool first = true;
  for (char ch : kind) {
    s += first ? ch : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    first = false;
  }
  if (s.empty()) return "Units";
  return s + (s.back() == 's' ? "es" : "s");
}

Advice::Tip Advice::tip(const Facts& f, const Catalogue& c) {
  if (f.won)
    if (Tip t = gate(f, c); !t.line.empty()) return t;
  if (f.won && f.lives >= 10) return {};
  // What the bank pays for comes before where to build: a player acts on a purchase at once.
  for (Tip t : {airGun(f, c), startGp(f, c), groundGun(f, c), upgrade(f, c), uncovered(f)})
    if (!t.line.empty()) return t;
  return more(f);
}
