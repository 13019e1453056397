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
class Gun;
class ProBar;
class Tutorial;

// The market: bank coins buy guns, gun components and the three-step support features. Four
// categories share four rows; the selected row shows its price, description and, for guns, stats.
class Market : public dl::BehaviourOf<Market>, public CoinPanelHost {
 public:
  static constexpr const char* kKind = "Market";
  static inline Market* g = nullptr;  // the live screen, while one is shown

  // One support feature of the catalogue: the values its key climbs through and the price of
  // each step.
  struct Ladder {
    std::string name;
    std::array<int, 4> values;  // the start value, then the value after steps 1, 2 and 3
    std::array<int, 3> prices;
  };
  static std::array<Ladder, 4> ladders();  // MEGA REFILLER, MEGA BOOSTER, INITIAL GP, BUILDER

  // The selected gun's four stat bars.
  struct Bars {
    ProBar *damage = nullptr, *speed = nullptr, *range = nullptr, *rate = nullptr;
  } bars;
  dl::Text* desc = nullptr;
  dl::Text* priceLabel = nullptr;  // the selected row's price, "vlu" in the scene
  dl::Text* coins_value = nullptr;
  dl::Text* msg = nullptr;
  dl::Animator* a_msg = nullptr;
  Tutorial* tut = nullptr;
  // The scene's lists: the gun templates, the category tabs and their shines, and per row its
  // picture, name, lock, locked mark and the stars of the four categories.
  struct Lists {
    std::vector<Gun*> guns;
    std::vector<dl::Image*> cats;
    std::vector<dl::GameObject*> shines;
    std::vector<dl::Image*> imgs;
    std::vector<dl::Text*> txts;
    std::vector<dl::Image*> stats;
    std::vector<dl::GameObject*> litems;
    std::vector<dl::Image*> i1s, i2s, i3s, i4s;
  } lists;
  // Played on a purchase; the shared refusal click plays on a refusal.
  dl::AudioPlayer* buy_fx = nullptr;
  dl::Image* buy = nullptr;  // the buy button, dimmed while there is nothing left to buy
  int coins = 0;
  int catid = 1;
  int iid = 0;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void setStars(const std::vector<dl::Image*>& strs, int v, const std::array<int, 3>& cv);
  static std::string getGName(int n);
  void showmsg(const std::string& m) override;
  dl::Text* coinLabel() override { return coins_value; }
  void coinsChanged(int balance) override { coins = balance; }

  // The picture of a feature row for the feature's current value.
  static std::string featurePicture(int row, int value);
  // The feature's current value, from its mirror in the shared state.
  static int featureValue(int row);

  static void registerOps();

 private:
  // The operations the scene's controls call by name.
  void setCategory(int cid);
  void selGun(int gid);
  void unlockItem();
  void resetAnim();
  void gotoHome();
  // The gun id of row `row` in the shown category, -1 outside the gun categories.
  int gunOfRow(int row) const;
  // Whether the selected row has something left to buy, by the catalogue and the record.
  bool canBuy() const;
  void buyGun(int gun_id);
  void buyComponent(int row);
  void buyFeature(int row);
  void paid(int price);
  void refused(const std::string& m);
  dl::Current<Market> current_{g};
};
