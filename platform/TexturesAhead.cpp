#include "platform/TexturesAhead.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/SceneBuilder.h"
#include "platform/SdlRenderer.h"
#include "platform/SpriteLibrary.h"

namespace dl {

namespace {
// Within the frames a label is kept undrawn (ten seconds), so what is made is still there.
constexpr long kRedoFrames = 480;
}  // namespace

std::vector<int> TexturesAhead::wanted() const {
  std::vector<int> ids;
  if (e_.loadingScene() >= 0) ids.push_back(e_.loadingScene());
  for (int id : SceneBuilder::aheadOf(e_.sceneId())) ids.push_back(id);
  return ids;
}

void TexturesAhead::read(int id) {
  SceneBuilder next(e_.config().assetsDir, id);
  labels_ = next.labels();
  sprites_ = next.spriteNames();
  nextLabel_ = nextSprite_ = 0;
  reading_ = id;
}

void TexturesAhead::step(std::chrono::microseconds budget) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + budget;
  const std::vector<int> ids = wanted();
  if (reading_ >= 0 && std::find(ids.begin(), ids.end(), reading_) == ids.end()) reading_ = -1;
  if (reading_ < 0) {
    for (int id : ids) {
      auto it = done_.find(id);
      if (it != done_.end() && e_.frameCount() - it->second < kRedoFrames) continue;
      // Reading a scene's data cannot be cut; it is parsed once a run, so it costs little.
      read(id);
      return;
    }
    return;
  }
  SpriteLibrary& lib = e_.sprites();
  // Only pictures already drawn from their data: drawing one is the sprites' own step's work.
  while (nextSprite_ < sprites_.size() && Clock::now() < until) {
    if (lib.made(sprites_[nextSprite_])) draw_.sprite(sprites_[nextSprite_]);
    ++nextSprite_;
  }
  nextLabel_ = draw_.prepareLabels(labels_, nextLabel_, until);
  if (nextSprite_ < sprites_.size() || nextLabel_ < labels_.size()) return;
  done_[reading_] = e_.frameCount();
  reading_ = -1;
}

}  // namespace dl
