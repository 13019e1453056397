/*
 * Converts between a slider's value and a position along its width: valueAt() maps a local x to a
 * value, and layout() places the knob and fill from the value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Visual.h"

namespace dl {

void Slider::load(const nlohmann::json& j) {
  // A missing key keeps the field's current value.
  minValue = j.value("min", minValue);
  maxValue = j.value("max", maxValue);
  value = j.value("value", value);
  if (j.contains("size")) size = j["size"].get<Vec2>();
  interactable = j.value("interactable", interactable);
  if (j.contains("op")) {
    Binding b;
    b.op = j["op"].get<std::string>();
    b.target = j.value("target", std::string());
    onChange.push_back(b);
  }
}

void Slider::report(nlohmann::json& j) const {
  j["value"] = value;
  j["enabled"] = interactable;
}

float Slider::valueAt(float localX) const {
  float t = size.x > 0 ? (localX + size.x / 2) / size.x : 0;
  // With a width of 400 and a range of 0 to 10, x = 100 gives t = 0.75 and the value 7.5.
  return minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue);
}

void Slider::layout() {
  float range = maxValue - minValue;
  // Only the drawn fraction is clamped, value itself stays as set; an empty range draws at the
  // left end.
  float t = range != 0 ? std::clamp((value - minValue) / range, 0.0f, 1.0f) : 0;
  if (auto* knob = obj().child("knob")) knob->localPos.x = -size.x / 2 + t * size.x;
  if (auto* fill = obj().child("fill"))
    if (auto* img = fill->get<Image>()) img->fillAmount = t;
}

}  // namespace dl
