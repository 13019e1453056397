#pragma once
#include <map>
#include <string>
#include <vector>

// What the campaign buys between battles, in a fixed order a player could follow: the market
// first (the guns it builds, the air gun before act 2, then the pads, builders and components
// the strong player uses), then the cheapest upgrade of the gun it builds most (at night, of the
// ground or the air gun it builds most, whichever next level is cheaper). Upgrades never eat into
// the coins the next market item needs.
class CampaignShop {
 public:
  struct Item {
    const char* name;  // what the report calls it
    int category;      // market tab 1..4
    int row;           // row within the tab
    int price = 0;     // bank coins, as the catalogue has them
    int step = 0;      // a feature's ladder step (1..3) that the purchase reaches
  };

  // The next market item to save for, or null when every item of the list is owned. `prog` is
  // the mission the player may start next (the air gun comes first from the end of act 1).
  static const Item* nextItem(int prog);
  // Whether the save holds the item.
  static bool owned(const Item& item);
  // Coins to keep for the next market item while buying upgrades.
  static int reserve(int prog);
  // The gun to upgrade: the one built most so far among the owned guns, by the counts given. From
  // the night act on (`prog` past 12) the air gun built most competes with the ground gun built
  // most, the cheaper next level first, so the flyers' gun grows alongside.
  static int upgradeGun(const std::map<int, int>& built, int prog);
  // The stat (0 damage, 1 speed, 2 range, 3 rate) of gun `gid` whose next level is cheapest, and
  // its price; -1 when the gun is fully upgraded.
  static int cheapestStat(int gid, int& price);

  static const std::vector<Item>& list();
  static int priceOf(const Item& item);
};
