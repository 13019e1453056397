/*
 * Works through the scenes that follow the current one, sprite by sprite until the time is up, and
 * carries on from the same place at the next call.
 */
#include "platform/host/SpritesAhead.h"

#include "platform/core/Engine.h"
#include "platform/host/SceneBuilder.h"
#include "platform/render/SpriteLibrary.h"

namespace dl {

void SpritesAhead::step(std::chrono::microseconds budget) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + budget;
  if (!seen_ || e_.sceneId() != scene_) {
    seen_ = true;
    scene_ = e_.sceneId();
    scenes_ = SceneBuilder::aheadOf(scene_);
    sprites_.clear();
    next_ = 0;
    // A scene left half drawn must not reach done_, or it would be skipped later with sprites
    // still undrawn.
    reading_ = -1;
  }
  SpriteLibrary& lib = e_.sprites();
  bool read = false;
  while (Clock::now() < until) {
    if (next_ < sprites_.size()) {
      if (lib.drawAhead(sprites_[next_], until)) ++next_;
      continue;
    }
    if (reading_ >= 0) done_.insert(reading_);
    reading_ = -1;
    // At most one scene is read a step, so a short list can end the step with time left.
    if (scenes_.empty() || read) return;
    const int id = scenes_.front();
    scenes_.erase(scenes_.begin());
    if (done_.count(id)) continue;
    // Reading a scene's data is the one piece that cannot be cut; it costs a few milliseconds.
    SceneBuilder next(e_.config().assetsDir, id);
    sprites_ = next.spriteNames();
    next_ = 0;
    reading_ = id;
    read = true;
  }
}

}  // namespace dl
