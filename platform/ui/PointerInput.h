#pragma once
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace dl {

class Engine;
class ScrollDrag;
class Slider;

// A press, its moves and its release, in logical screen pixels: a control acts when the press is
// let go over it, a slider follows the drag, a world sprite takes the tap, and a press that turns
// into a scroll is no tap at all.
class PointerInput {
 public:
  explicit PointerInput(Engine& e);
  ~PointerInput();
  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

  void down(Vec2 screen);
  void move(Vec2 screen);
  void up(Vec2 screen);
  // The button pressed and not yet let go while the pointer is over it, or null.
  GameObject* heldControl() const;
  // The world object a press holds while the pointer is still over it, or, with nothing pressed,
  // the one a mouse hovers over; null otherwise. For previews: what a release there would tap.
  GameObject* pointedWorld() const;
  // Lets go of everything held (the scene went).
  void reset();

 private:
  void release(GameObject& control);

  Engine& e_;
  Handle<Slider> dragging_;
  std::unique_ptr<ScrollDrag> scroll_;
  ObjHandle held_, worldHeld_;
  Vec2 at_;                // where the pointer was last
  bool hovering_ = false;  // it moves with nothing pressed: a mouse, never a finger
};

}  // namespace dl
