#pragma once
#include <optional>
#include <string>

class Catalogue;
class Gun;

// The battle's GP and every price and charge made on it: building guns and pads, components,
// refills and boosts, selling, kills, the coin exchange and the support actions. Each action
// checks, charges and answers: no answer when it is done and paid, else the refusal the player
// reads (an empty one is a refusal without a toast). Plain rules over an int, so a test drives
// them without a scene; the battle keeps the int where its scene data names it, and hands out
// an Economy over it (a view: cheap to make, never kept).
class Economy {
 public:
  struct Refusal {
    std::string text;  // empty: refused without a toast
    bool job = false;  // the builder turned the job down, not the price or the rules
  };
  using Answer = std::optional<Refusal>;

  // One exchange of bank coins for GP in the coin panel, and its flying coins.
  struct Exchange {
    int coins, gp, flying;
    float delay;  // seconds before the GP is credited
  };

  Economy(int& gp, const Catalogue& catalogue) : gp_(gp), catalogue_(&catalogue) {}

  int gp() const { return gp_; }
  bool affords(int price) const { return gp_ >= price; }

  // Prices, for the panel, the pads and the built-in players.
  static int buildPrice(const Gun& proto);
  int padPrice() const;
  int componentPrice(const Gun& g, bool booster) const;
  // The GP the panel asks before it lets component 1 (pad), 2 (booster) or 3 (oil) be picked.
  int pickMinimum(int pick) const;
  static int refillPrice(const Gun& g);
  static int boostPrice(const Gun& g);
  static int sellValue(const Gun& g);
  static int megaRefillPrice(const Gun& g);
  static int megaBoostPrice(const Gun& g);
  static const Exchange* exchange(int cp);  // exchanges 1..4; null for any other

  // The actions on one pad or gun.
  Answer buildGun(const Gun& proto);
  Answer buyPad();
  Answer attach(const Gun& g, bool booster, bool duringPhase, int builder);
  Answer refill(const Gun& g);
  Answer boost(const Gun& g);
  void sell(const Gun& g);
  void earn(int add);

  // The panel's picks: checks only, the charge follows on the pad or gun.
  bool canPickGun(const Gun& proto) const;
  Answer pickComponent(int pick) const;

  // The support actions: whether the button answers at all, then each gun in turn, which is
  // charged and answers true when the action takes it.
  static Answer supportRefusal(int reloadSeconds, int builder, bool reloaded, const char* stillLoading);
  bool megaRefill(const Gun& g);
  bool megaBoost(const Gun& g);

  // Bank coins for GP: whether exchange `cp` may start with `bankCoins` in the bank.
  static Answer exchangeRefusal(int cp, int bankCoins, bool pending);
  // Choosing builder `bid` with builders up to `owned` bought.
  static Answer builderRefusal(int bid, int owned);

 private:
  Answer charge(int price, const std::string& refusal);

  int& gp_;
  const Catalogue* catalogue_;
};
