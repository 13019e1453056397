#pragma once
#include <string>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// A tappable control. Its area is the size of the object's visual unless `size` is set.
class Button : public ComponentOf<Button> {
 public:
  static constexpr const char* kKind = "Button";
  std::vector<Binding> bindings;
  bool interactable = true;
  Vec2 size;
  std::string sound;  // clip played on every tap, e.g. the click
  // The button Enter takes while its dialogue shows.
  bool focus = false;
  // Pressed and not yet let go, with the pointer still over it: drawn darker.
  bool held = false;

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;
  bool bound(const std::string& op, const std::string* arg) const;
};

}  // namespace dl
