/*
 * Gathers what the advice rules need into one plain Facts value, so that those rules never touch
 * the battle or the bank themselves. The battle gives the leaks, lives, phase and built guns; the
 * player's record gives coins, items, upgrade levels and progress.
 */
#include "battle/AdviceFacts.h"

#include <map>

#include "battle/MissionController.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"

namespace {
constexpr int kDayMissions = 12;
}

Advice::Upgrade AdviceFacts::cheapestUpgrade(int gid) {
  Advice::Upgrade u;
  // The empty stat left here makes the advice skip this entry.
  if (gid < 0 || gid >= GunUpdateDetails::kGuns) return u;
  u.gid = gid;
  static const char* stats[] = {"damage", "speed", "range", "rate"};
  const GunUpdateDetails d(gid);
  const std::vector<int>* prices[] = {&d.strength_prices, &d.speed_prices, &d.range_prices, &d.rate_prices};
  for (int s = 0; s < 4; ++s) {
    const int levels = static_cast<int>(prices[s]->size());
    // The level is an index into the prices: -1 leads to the first price, and with 3 prices level
    // 2 gives next = 3, so nothing is left to buy.
    const int next = PlayerRecord::Bank::gunLevel(gid, stats[s], levels) + 1;
    if (next >= levels) continue;
    const int p = (*prices[s])[static_cast<size_t>(next)];
    // On equal prices the earlier stat in the list stays.
    if (u.stat.empty() || p < u.price) u.stat = stats[s], u.price = p;
  }
  return u;
}

Advice::Facts AdviceFacts::of(const MissionController& m) {
  Advice::Facts f;
  f.leaks = m.leaks.report;
  f.won = m.session.life > 0;
  f.lives = m.session.life;
  f.phase = m.session.level;
  f.coins = PlayerRecord::Bank::coins();
  const Catalogue& c = ctx().catalogue();
  for (const auto& g : c.guns())
    if (g.marketPrice == 0 || PlayerRecord::Bank::item(g.key)) f.owned.push_back(g.key);
  for (const auto& k : c.components())
    if (PlayerRecord::Bank::item(k.key)) f.owned.push_back(k.key);
  f.startGp = PlayerRecord::Bank::intgp();
  std::map<int, int> built;
  for (const auto& [site, h] : m.session.at_guns)
    if (const Gun* g = h.get()) ++built[g->gid];
  int most = -1, count = 0;
  // The map runs in gid order and the test is strict, so with two guns each of 1 and 2, gun 1
  // wins.
  for (auto [gid, n] : built)
    if (n > count) most = gid, count = n;
  f.builtMost = most;
  for (const auto& g : c.guns())
    if (g.marketPrice == 0 || PlayerRecord::Bank::item(g.key)) f.upgrades.push_back(cheapestUpgrade(c.gunId(g.key)));
  // The night is entered with the air gun only.
  f.nextMission = PlayerRecord::Progress::prog();
  if (f.nextMission > kDayMissions && !PlayerRecord::Bank::item(GlobalData::ZAT)) f.nextNeeds = GlobalData::ZAT;
  return f;
}
