#pragma once
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace dl {

class Engine;

// Draws ahead, a little each frame of a window, the sprites of the scenes that the current scene
// leads to without a loading screen (its data's "ahead" list), so that a switch to one of them
// finds its pictures made instead of drawing them all in its first frame.
class SpritesAhead {
 public:
  explicit SpritesAhead(Engine& e) : e_(e) {}
  // Once a frame, after its tick: draws for up to `budget`.
  void step(std::chrono::microseconds budget);

 private:
  Engine& e_;
  int scene_ = -1;
  bool seen_ = false;
  std::vector<int> scenes_;  // still to read
  std::set<int> done_;       // every sprite drawn: not read again
  int reading_ = -1;         // the scene whose sprites are being drawn
  std::vector<std::string> sprites_;
  size_t next_ = 0;
};

}  // namespace dl
