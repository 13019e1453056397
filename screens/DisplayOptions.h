#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {
class Image;
}

// The settings rows for the UI size and the palette: one tick box per choice, the kept one ticked.
// A choice is stored and shown on this screen at once.
class DisplayOptions : public dl::BehaviourOf<DisplayOptions> {
 public:
  static constexpr const char* kKind = "DisplayOptions";

  std::vector<dl::Image*> sizes;     // 100, 125 and 150 %
  std::vector<dl::Image*> palettes;  // standard, colour-blind safe

  void describe(dl::Fields& f) override;
  void start() override;

  void setUiScale(int percent);
  void setPalette(int id);

  static void registerOps();

 private:
  void showChoices();
};
