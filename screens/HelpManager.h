#pragma once
#include <vector>

#include "platform/Behaviour.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

// The help screen: pages picked by a row of tabs, and the way home.
class HelpManager : public dl::BehaviourOf<HelpManager> {
 public:
  static constexpr const char* kKind = "HelpManager";

  std::vector<dl::Image*> imgs;
  std::vector<dl::GameObject*> panels;
  // The controls page's key lines: "{id}" in the scene's text stands for that action's key.
  std::vector<dl::Text*> keys;

  void describe(dl::Fields& f) override;
  void start() override;

  void clickItem(int x);
  void goHome();

  static void registerOps();
};
