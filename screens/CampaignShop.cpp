#include "screens/CampaignShop.h"

#include <algorithm>

#include "screens/Market.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/GunUpdateDetails.h"

namespace {
constexpr int kDayMissions = 12;

// A feature row is owned up to step n when its value has reached the ladder's value n.
bool featureAt(int row, int step) {
  const Market::Ladder l = Market::ladders()[static_cast<size_t>(row)];
  const int v = Market::featureValue(row);
  for (int i = step; i < 4; ++i)
    if (l.values[static_cast<size_t>(i)] == v) return true;
  return false;
}
}  // namespace

// The market's price of an item: a gun's or component's by its key, a feature step's by its row.
int CampaignShop::priceOf(const Item& item) {
  const Catalogue& c = ctx().catalogue();
  if (item.category == 4) {
    const auto& all = c.features();
    if (item.row < 0 || item.row >= static_cast<int>(all.size()) || item.step < 1 || item.step > 3) return 0;
    return all[static_cast<size_t>(item.row)].marketPrices[static_cast<size_t>(item.step - 1)];
  }
  if (const Catalogue::Gun* g = c.gun(item.name)) return g->marketPrice;
  const Catalogue::Component* p = c.component(item.name);
  return p ? p->marketPrice : 0;
}

const std::vector<CampaignShop::Item>& CampaignShop::list() {
  static const std::vector<Item> items = [] {
    std::vector<Item> out = {
        {"BORS", 1, 1},
        {"GUN PAD", 3, 0},
        {"INITIAL GP 800", 4, 2, 0, 1},
        {"ZAT", 2, 0},
        {"BUILDER JOHN", 4, 3, 0, 1},
        {"MEGA REFILLER 1", 4, 0, 0, 1},
        {"BOOSTER", 3, 1},
        {"OIL COMPONENT", 3, 2},
        {"SOLO", 1, 2},
        {"MEGA BOOSTER 1", 4, 1, 0, 1},
        {"BUILDER KELLY", 4, 3, 0, 2},
        {"INITIAL GP 2500", 4, 2, 0, 2},
        {"BUILDER MORD", 4, 3, 0, 3},
    };
    for (Item& i : out) i.price = priceOf(i);
    return out;
  }();
  return items;
}

bool CampaignShop::owned(const Item& item) {
  if (item.category <= 3) return PlayerRecord::Bank::item(item.name);
  return featureAt(item.row, item.step);
}

const CampaignShop::Item* CampaignShop::nextItem(int prog) {
  const auto& items = list();
  // The air gun comes first once act 1 is nearly through: act 2 cannot be entered without it.
  const Item& airGun = items[3];
  if (prog >= 11 && !owned(airGun)) return &airGun;
  for (const Item& i : items)
    if (!owned(i)) return &i;
  return nullptr;
}

int CampaignShop::reserve(int prog) {
  const Item* next = nextItem(prog);
  return next ? next->price / 2 : 0;
}

int CampaignShop::upgradeGun(const std::map<int, int>& built, int prog) {
  // Most built among the owned guns that `fits`; -1 when none was built.
  auto most = [&built](auto fits) {
    int best = -1, count = -1;
    for (auto [gid, n] : built)
      if (gid >= 0 && gid < GunUpdateDetails::kGuns && fits(gid) &&
          PlayerRecord::Bank::item(GunUpdateDetails::nameOf(gid)) && n > count)
        best = gid, count = n;
    return best;
  };
  const int airGun = GunUpdateDetails::idOf("ZAT");  // the one gun made for flyers alone
  if (prog <= kDayMissions) return std::max(most([](int) { return true; }), 0);
  const int ground = most([airGun](int gid) { return gid != airGun; });
  const int air = most([airGun](int gid) { return gid == airGun; });
  if (ground < 0 || air < 0) return std::max({ground, air, 0});
  int pg = 0, pa = 0;
  if (cheapestStat(air, pa) < 0) return ground;
  if (cheapestStat(ground, pg) < 0 || pa <= pg) return air;
  return ground;
}

int CampaignShop::cheapestStat(int gid, int& price) {
  static const char* stats[] = {"damage", "speed", "range", "rate"};
  const GunUpdateDetails d(gid);
  const std::vector<int>* prices[] = {&d.strength_prices, &d.speed_prices, &d.range_prices, &d.rate_prices};
  int best = -1;
  for (int s = 0; s < 4; ++s) {
    const int next = PlayerRecord::Bank::gunLevel(gid, stats[s], static_cast<int>(prices[s]->size())) + 1;
    if (next >= static_cast<int>(prices[s]->size())) continue;
    const int p = (*prices[s])[static_cast<size_t>(next)];
    if (best < 0 || p < price) best = s, price = p;
  }
  return best;
}
