#pragma once
#include <string>

#include "platform/core/Component.h"

namespace dl {

// Plays a clip (a named sequence of sprite frames at a frame rate) onto the object's visual.
class VideoPlayer : public ComponentOf<VideoPlayer> {
 public:
  static constexpr const char* kKind = "VideoPlayer";
  std::string clip;
  bool loop = true;
  bool playOnAwake = false;

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  void tick(float dt);
  void step(float dt) override { tick(dt); }

 private:
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace dl
