#pragma once
#include "platform/core/Behaviour.h"

// A stat bar: an image whose width follows a percentage of its full width `max`. The image's pivot
// sits on its left edge in the scene, so the bar grows to the right.
class CustomBar : public dl::BehaviourOf<CustomBar> {
 public:
  static constexpr const char* kKind = "CustomBar";
  float max = 100;

  void describe(dl::Fields& f) override;
  void fillPercentage(float percent);
  float width() const;
};
