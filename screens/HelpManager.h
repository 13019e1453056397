#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {
class Image;
class ScrollView;
class Text;
}  // namespace dl

// The help screen: pages side by side in a pager that a sideways drag turns, or a tab jumps on;
// the tab of the page in view is lit. Each page scrolls up and down on its own.
class HelpManager : public dl::BehaviourOf<HelpManager> {
 public:
  static constexpr const char* kKind = "HelpManager";

  std::vector<dl::Image*> imgs;
  std::vector<dl::GameObject*> panels;
  // The controls page's key lines: "{id}" in the scene's text stands for that action's key.
  std::vector<dl::Text*> keys;
  dl::ScrollView* pager = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void clickItem(int x);
  void goHome();

  static void registerOps();

 private:
  void showPrices();
  void light(size_t page);
  int lit_ = -1;
};
