#pragma once
#include <string>
#include <vector>

#include "platform/Arg.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

// One call a control makes: an operation, its argument, and the object whose behaviour runs it
// (empty: the first behaviour in the scene that has the operation).
struct Binding {
  std::string op;
  Arg arg;
  std::string target;
  // Scene data: {"op": NAME, "int"|"str"|"bool": ARG, "target": OBJECT}.
  static Binding fromJson(const nlohmann::json& j);
};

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
