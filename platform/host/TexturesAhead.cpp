#include "platform/host/TexturesAhead.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/host/SceneBuilder.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteLibrary.h"

namespace dl {

namespace {
// Within the frames a label is kept undrawn (ten seconds), so what is made is still there.
constexpr long kRedoFrames = 480;
// A scene some of whose pictures were still being drawn is gone over again a few frames later.
constexpr long kRetryFrames = 8;
// The loading screen's own first frames come before the scene it loads: they are a switch too.
constexpr long kSettleFrames = 8;
}  // namespace

std::vector<int> TexturesAhead::wanted() {
  if (e_.sceneId() != scene_) {
    scene_ = e_.sceneId();
    sceneFrom_ = e_.frameCount();
  }
  std::vector<int> ids;
  if (e_.loadingScene() >= 0 && e_.frameCount() - sceneFrom_ >= kSettleFrames) ids.push_back(e_.loadingScene());
  for (int id : SceneBuilder::aheadOf(e_.sceneId())) ids.push_back(id);
  // Last, the current scene's own: what it keeps hidden until later (a menu, a result box).
  ids.push_back(e_.sceneId());
  return ids;
}

void TexturesAhead::read(int id) {
  if (!read_.count(id)) {
    SceneBuilder next(e_.config().assetsDir, id);
    read_[id] = {next.labels(), next.spriteNames()};
  }
  nextLabel_ = nextSprite_ = 0;
  unmade_ = false;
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
      // Reading a scene's data cannot be cut: it is done once a run, in a frame of its own.
      const bool fresh = !read_.count(id);
      read(id);
      if (fresh) return;
      break;
    }
    if (reading_ < 0) return;
  }
  const Names& names = read_[reading_];
  const std::vector<std::string>& sprites = names.sprites;
  SpriteLibrary& lib = e_.sprites();
  // Only pictures already drawn from their data: drawing one is the sprites' own step's work.
  while (nextSprite_ < sprites.size() && Clock::now() < until) {
    if (lib.made(sprites[nextSprite_])) draw_.sprite(sprites[nextSprite_]);
    else unmade_ = true;
    ++nextSprite_;
  }
  nextLabel_ = draw_.prepareLabels(names.labels, nextLabel_, until);
  if (nextSprite_ < sprites.size() || nextLabel_ < names.labels.size()) return;
  done_[reading_] = e_.frameCount() - (unmade_ ? kRedoFrames - kRetryFrames : 0);
  reading_ = -1;
}

}  // namespace dl
