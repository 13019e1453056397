#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace dl {

class Engine;
class ScrollView;

// Which scroll view a press becomes a drag of. The press remembers every view under it, the
// innermost first; once the pointer has moved far enough to tell the drag's direction, the
// innermost view that scrolls that way takes it, and the views inside it that scroll the other
// way let it pass. Until then, and when no view takes it, the press stays a tap.
class ScrollDrag {
 public:
  void press(Engine& e, Vec2 screen);
  // True while a view has the drag: the press is no longer a tap.
  bool move(Engine& e, Vec2 screen);
  // A press is down that a view may yet take as a drag.
  bool pressed() const { return pressed_; }
  // True when the press was a drag.
  bool release(Engine& e, Vec2 screen);
  // The wheel over a point turns the innermost view there that scrolls up and down, or else sideways.
  static void wheel(Engine& e, Vec2 screen, float steps);

 private:
  struct Sample {
    double time;
    Vec2 pos;
  };
  static std::vector<Handle<ScrollView>> viewsAt(Engine& e, Vec2 screen);
  Vec2 velocity() const;

  std::vector<Handle<ScrollView>> chain_;
  Handle<ScrollView> active_;
  Vec2 start_, last_;
  std::vector<Sample> samples_;
  bool pressed_ = false;
};

}  // namespace dl
