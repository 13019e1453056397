#pragma once
#include "platform/core/Behaviour.h"

namespace dl {
class Image;
}
class Upgrades;

// The battle's menu and controls: pause, restart, leave, game speed and auto play. The same class
// sits on the gun slots of the upgrade screen.
class ActEvents : public dl::BehaviourOf<ActEvents> {
 public:
  static constexpr const char* kKind = "ActEvents";
  Upgrades* up = nullptr;
  int gid = -1;
  dl::Image* at = nullptr;
  dl::Image *x1 = nullptr, *x2 = nullptr, *x4 = nullptr;

  void describe(dl::Fields& f) override;

  void menuHandle();
  void restart(bool close);
  void gotoHome();
  void gotoMenu();
  void changeSpeed(int speed);
  void changeAutoPlay();
  // Upgrade screen: a tap on gun slot `bid`.
  void selectGun(int bid);

  static void registerOps();

 private:
  bool mayLeave() const;
  bool open = false;
};
