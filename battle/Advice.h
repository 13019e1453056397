#pragma once
#include <string>
#include <vector>

#include "battle/LeakReport.h"

class Catalogue;

// One line of advice for the result box of a battle that went badly (a loss, or a win with lives
// lost), chosen from what got through and what the player owns and can afford; and after any win
// that leaves the next mission shut for want of an item, that item. Prices come from the
// catalogue and the upgrade tables the player buys from.
class Advice {
 public:
  struct Upgrade {
    int gid = -1;
    std::string stat;  // "damage", "speed", "range" or "rate"; "" when fully upgraded
    int price = 0;     // bank coins for its next level
  };
  struct Facts {
    LeakReport leaks;  // the last phase's report
    bool won = false;
    int lives = 0;
    int phase = 0;                   // the phase the battle ended in, from 1
    int coins = 0;                   // the bank after the battle
    std::vector<std::string> owned;  // the item keys the player owns
    int startGp = 300;               // the starting GP in force
    int builtMost = -1;              // the gun built most in the battle, -1 when none was
    std::vector<Upgrade> upgrades;   // the cheapest next level of each gun owned
    int nextMission = 0;             // the mission the player may start next
    std::string nextNeeds;           // the item it needs that the player lacks, "" when none
  };
  // What the line names to buy, so a player (or a built-in one) can act on it.
  enum class Buy { Nothing, Item, StartGp, Upgrade };
  struct Tip {
    std::string line;  // "" when no advice is due
    Buy buy = Buy::Nothing;
    std::string item;  // the market key for Item and StartGp ("ZAT", "INITIAL GP")
    int gid = -1;      // the gun for Upgrade
    std::string stat;  // its stat
    int price = 0;     // what it costs in the bank
    bool affordable = false;
  };

  static Tip tip(const Facts& f, const Catalogue& c);
  // "RAIDER" -> "Raiders", "SKY FORTRESS" -> "Sky fortresses".
  static std::string plural(const std::string& kind);
};
