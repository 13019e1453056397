#pragma once
#include <vector>

#include "platform/Behaviour.h"

namespace dl {
class Image;
}

// The help screen: pages picked by a row of tabs, and the way home.
class HelpManager : public dl::BehaviourOf<HelpManager> {
 public:
  static constexpr const char* kKind = "HelpManager";

  std::vector<dl::Image*> imgs;
  std::vector<dl::GameObject*> panels;

  void describe(dl::Fields& f) override;

  void clickItem(int x);
  void goHome();

  static void registerOps();
};
