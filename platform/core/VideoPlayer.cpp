/*
 * Turns elapsed play time into a frame index and writes that frame's sprite into the object's
 * Visual; play() rewinds and ticks by zero so the first frame shows at once.
 */
#include "platform/core/VideoPlayer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Visual.h"

namespace dl {

void VideoPlayer::load(const nlohmann::json& j) {
  clip = j.value("clip", clip);
  loop = j.value("loop", loop);
  playOnAwake = j.value("playOnAwake", playOnAwake);
}

void VideoPlayer::report(nlohmann::json& j) const { j["video"] = {{"clip", clip}, {"playing", playing_}}; }

void VideoPlayer::play() {
  playing_ = true;
  time_ = 0;
  tick(0);
}

void VideoPlayer::stop() { playing_ = false; }

void VideoPlayer::tick(float dt) {
  if (!playing_) return;
  const Engine::Clip* c = Engine::get().clip(clip);
  if (!c || c->frames.empty()) {
    playing_ = false;
    return;
  }
  time_ += dt;
  size_t n = c->frames.size();
  size_t i = static_cast<size_t>(time_ * c->fps);
  // With 4 frames at 10 fps, 0.55 s gives index 5: looping shows 5 % 4 = 1, otherwise frame 3
  // stays.
  if (i >= n && !loop) {
    playing_ = false;
    i = n - 1;
  }
  if (auto* v = obj().get<Visual>()) v->sprite = c->frames[i % n];
}

}  // namespace dl
