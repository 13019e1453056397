#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Text.h"

namespace dl {

class Engine;
class SdlRenderer;

// Makes ahead, a little each frame of a window, the textures of the scene loading behind the
// loading screen, of the scenes the current one leads to and of the current one itself: their
// labels set in their fonts and their drawn sprites put on the pages, so that their first frame
// (or the first frame that shows a hidden piece) finds them made.
class TexturesAhead {
 public:
  TexturesAhead(Engine& e, SdlRenderer& draw) : e_(e), draw_(draw) {}
  // Once a frame, after the sprites are drawn ahead: works for up to `budget`.
  void step(std::chrono::microseconds budget);

 private:
  std::vector<int> wanted();
  void read(int id);

  struct Names {
    std::vector<Text> labels;
    std::vector<std::string> sprites;
  };

  Engine& e_;
  SdlRenderer& draw_;
  int scene_ = -1;
  long sceneFrom_ = 0;  // the frame the current scene was first seen in
  int reading_ = -1;
  std::map<int, Names> read_;  // each scene's data is read once a run
  size_t nextLabel_ = 0, nextSprite_ = 0;
  bool unmade_ = false;  // a picture passed over was not yet drawn
  // By scene: the frame its textures were all made. Labels left undrawn are given back after a
  // while, so a scene made long ago is made again.
  std::map<int, long> done_;
};

}  // namespace dl
