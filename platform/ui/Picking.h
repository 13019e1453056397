#pragma once
#include <string>

#include "platform/core/Math.h"

namespace dl {

class Engine;
class GameObject;

// Which object a tap at a logical screen point reaches: the topmost that catches taps, screen
// space before the world, in draw order.
class Picking {
 public:
  static GameObject* pickAt(Engine& e, Vec2 screen);
  // A canvas hit passes up to the nearest button or slider above it.
  static GameObject* tapTarget(Engine& e, Vec2 screen);
  static bool catchesTaps(const GameObject& o);
  // The control's size, or the visual's, or the text's box.
  static Vec2 areaOf(const GameObject& o);
  static bool tapBox(const Engine& e, const GameObject& o, Vec2& topLeft, Vec2& bottomRight);
  // The first control bound to `op` (and `arg`) that is on, enabled and not faded out.
  static GameObject* boundControl(Engine& e, const std::string& op, const std::string* arg, bool* anyBound);
  // Why a player's tap at the object's centre would not reach it, or "" when it would: it must be
  // shown, enabled, inside the picture and what the picking there finds (its label or holder counts
  // for an object that is no control).
  static std::string whyUnreachable(Engine& e, const GameObject& o);
};

}  // namespace dl
