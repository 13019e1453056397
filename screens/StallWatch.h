#pragma once
#include <array>
#include <cstdint>

// Tells a battle that has stopped moving: nothing of what a battle's progress is made of (the
// phase, the lives, the units gone, the kills) has changed for a stretch of frames.
class StallWatch {
 public:
  using Progress = std::array<int64_t, 4>;
  explicit StallWatch(long limitFrames) : limit_(limitFrames) {}

  // Called with the battle's progress and the scene's frame count; true once the progress has
  // stood still for the limit. A frame count that goes back (a new scene) starts over.
  bool stalled(const Progress& now, long frame);

 private:
  long limit_;
  Progress last_{};
  long since_ = 0;
  bool seen_ = false;
};
