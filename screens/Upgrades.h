#pragma once
#include <array>
#include <string>
#include <vector>

#include "online/CoinPanelHost.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"

namespace dl {
class Animator;
class AudioPlayer;
class Image;
class Text;
}  // namespace dl
class CustomBar;
class Gun;
class Tutorial;

// The upgrade screen: the owned guns as slots, and for the selected one the four stats with their
// current and next level, the gain, the price and a buy button each.
class Upgrades : public dl::BehaviourOf<Upgrades>, public CoinPanelHost {
 public:
  static constexpr const char* kKind = "Upgrades";
  // Stats in the order of the buy buttons' argument.
  enum Stat { Damage = 0, Speed = 1, Range = 2, Rate = 3 };
  static constexpr int kStats = 4;

  // The live screen, for the coin panel; null while no upgrade scene runs.
  static inline Upgrades* g = nullptr;
  // Bank coins as last read; re-read at every start and every buy tap.
  int coins = 0;

  dl::Text* cons = nullptr;
  dl::Text* coins_value = nullptr;
  int cur = 0;
  std::vector<Gun*> guns;
  // Per stat, indexed by Stat: the current and next bars, the current, gain and price texts, and
  // the buy buttons and their coin marks, restyled once a stat has nothing left to sell.
  struct StatLines {
    std::array<CustomBar*, kStats> c_bar{};
    std::array<CustomBar*, kStats> n_bar{};
    std::array<dl::Text*, kStats> c_text{};
    std::array<dl::Text*, kStats> plus{};
    std::array<dl::Text*, kStats> price{};
    std::array<dl::Image*, kStats> buy{};
    std::array<dl::Image*, kStats> coin{};
  } lines;
  Tutorial* tut = nullptr;
  dl::Text* msg = nullptr;
  dl::Animator* a_msg = nullptr;
  std::vector<dl::GameObject*> gs;
  std::vector<dl::Image*> gimgs;
  std::vector<dl::Image*> shines;
  // The selected gun's card: picture, name and description.
  struct Card {
    dl::Image* sg_img = nullptr;
    dl::Text *sg_name = nullptr, *sg_desc = nullptr;
  } card;
  dl::AudioPlayer* up_sound = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;

  void setGunD(int c);
  void showmsg(const std::string& m) override;
  dl::Text* coinLabel() override { return coins_value; }
  dl::Text* statusLine() override { return cons; }
  void coinsChanged(int balance) override { coins = balance; }

  static std::string priceFormat(int p);
  // The stat's save key suffix ("damage", "speed", "range", "rate").
  static const char* statName(int aid);
  // A value of the stat as a percentage of its full bar: real for the float stats, integer
  // arithmetic for the rate.
  static double percent(int aid, double v);
  // A percentage cut toward zero, as the texts show it.
  static int whole(double p);

  // Slot looks shared with the slots' tap handler.
  void clearSlots();
  void markSlot(int i);
  // The selected gun's picture, name and description.
  void showCard(int gid);

  static void registerOps();

 private:
  // The operations the scene's controls call by name.
  void setGList();
  void up(int aid);
  void resetAnim();
  void gotoHome();
  // Where the scene puts each price beside its coin; a finished stat centres its "FULL".
  std::array<float, kStats> priceX{};
  Gun* gun(int gid) const;
  void showStat(int aid, double current, double next, int cost, bool exactBar);
  void showOffer(int aid, const std::string& gain, const std::string& cost);
  void showDone(int aid);
  dl::Current<Upgrades> current_{g};
};
