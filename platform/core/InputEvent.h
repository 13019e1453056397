#pragma once
#include <string>

#include "platform/core/Math.h"

namespace dl {

// One input the engine took, as a recording keeps it: what it was and the frame tick it came at.
struct InputEvent {
  enum class Kind { Down, Move, Up, Back, Key, Command };
  Kind kind = Kind::Down;
  Vec2 at;              // logical screen point of a pointer input
  std::string command;  // a key's name, or a script line that changes the game outside the inputs
  long tick = 0;        // frame ticks run before it
  bool inTick = false;  // given during a frame step (by a built-in player), not between frames

  bool operator==(const InputEvent&) const = default;
};

// Sees every input the engine takes and every state the game marks as a checkpoint.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void input(const InputEvent& in) = 0;
  virtual void checkpoint(long tick, const std::string& state) = 0;
};

}  // namespace dl
