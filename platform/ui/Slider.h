#pragma once
#include "platform/ui/Button.h"

namespace dl {

// A horizontal slider; a drag sets its value from the pointer and runs its change bindings.
class Slider : public ComponentOf<Slider> {
 public:
  static constexpr const char* kKind = "Slider";
  float minValue = 0, maxValue = 1;
  float value = 0;
  Vec2 size{400, 40};
  bool interactable = true;
  std::vector<Binding> onChange;

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;
  // Value under a point given in the slider object's local space.
  float valueAt(float localX) const;
  // Moves the knob child (named "knob") and the fill child (named "fill") to the value.
  void layout();
  void step(float) override { layout(); }
};

}  // namespace dl
