/*
 * Fills a button from JSON, reports its state back and matches its bindings against an operation.
 */
#include "platform/ui/Button.h"

#include "platform/core/Fields.h"

namespace dl {

void Button::load(const nlohmann::json& j) {
  // An inline "op" becomes the first binding, ahead of those in "on"; a release dispatches them in
  // that order.
  if (j.contains("op")) bindings.push_back(Binding::fromJson(j));
  if (j.contains("on"))
    for (auto& b : j["on"]) bindings.push_back(Binding::fromJson(b));
  interactable = j.value("interactable", interactable);
  if (j.contains("size")) size = j["size"].get<Vec2>();
  sound = j.value("sound", sound);
  focus = j.value("focus", focus);
}

void Button::report(nlohmann::json& j) const {
  j["enabled"] = interactable;
  j["pressed"] = held;
}

// A null arg accepts the operation with whatever argument.
bool Button::bound(const std::string& op, const std::string* arg) const {
  for (auto& b : bindings)
    if (b.op == op && (!arg || b.arg.matches(*arg))) return true;
  return false;
}

}  // namespace dl
