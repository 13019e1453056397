#include "screens/CampaignShop.h"

#include "screens/Market.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/GunUpdateDetails.h"

namespace {
// A feature row is owned up to step n when its value has reached the ladder's value n.
bool featureAt(int row, int step) {
  const auto& l = Market::ladders()[static_cast<size_t>(row)];
  const int v = Market::featureValue(row);
  for (int i = step; i < 4; ++i)
    if (l.values[static_cast<size_t>(i)] == v) return true;
  return false;
}
}  // namespace

const std::vector<CampaignShop::Item>& CampaignShop::list() {
  static const std::vector<Item> items = {
      {"BORS", 1, 1, 2500},
      {"GUN PAD", 3, 0, 4000},
      {"ZAT", 2, 0, 15000},
      {"BUILDER JOHN", 4, 3, 4000, 1},
      {"MEGA REFILLER 1", 4, 0, 1000, 1},
      {"BOOSTER", 3, 1, 6000},
      {"OIL COMPONENT", 3, 2, 3500},
      {"SOLO", 1, 2, 45000},
      {"INITIAL GP 800", 4, 2, 15000, 1},
      {"MEGA BOOSTER 1", 4, 1, 5000, 1},
      {"BUILDER KELLY", 4, 3, 25000, 2},
      {"INITIAL GP 2500", 4, 2, 35000, 2},
      {"BUILDER MORD", 4, 3, 75000, 3},
  };
  return items;
}

bool CampaignShop::owned(const Item& item) {
  if (item.category <= 3) return PlayerRecord::item(item.name);
  return featureAt(item.row, item.step);
}

const CampaignShop::Item* CampaignShop::nextItem(int prog) {
  const auto& items = list();
  // The air gun comes first once act 1 is nearly through: act 2 cannot be entered without it.
  if (prog >= 11 && !owned(items[2])) return &items[2];
  for (const Item& i : items)
    if (!owned(i)) return &i;
  return nullptr;
}

int CampaignShop::reserve(int prog) {
  const Item* next = nextItem(prog);
  return next ? next->price / 2 : 0;
}

int CampaignShop::upgradeGun(const std::map<int, int>& built) {
  int best = 0, most = -1;
  for (auto [gid, n] : built)
    if (gid >= 0 && gid < GunUpdateDetails::kGuns && PlayerRecord::item(GunUpdateDetails::nameOf(gid)) && n > most)
      best = gid, most = n;
  return best;
}

int CampaignShop::cheapestStat(int gid, int& price) {
  static const char* stats[] = {"damage", "speed", "range", "rate"};
  const GunUpdateDetails d(gid);
  const std::vector<int>* prices[] = {&d.strength_prices, &d.speed_prices, &d.range_prices, &d.rate_prices};
  int best = -1;
  for (int s = 0; s < 4; ++s) {
    const int next = PlayerRecord::gunLevel(gid, stats[s], static_cast<int>(prices[s]->size())) + 1;
    if (next >= static_cast<int>(prices[s]->size())) continue;
    const int p = (*prices[s])[static_cast<size_t>(next)];
    if (best < 0 || p < price) best = s, price = p;
  }
  return best;
}
