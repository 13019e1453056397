/*
 * Swaps a visual's sprite for a blurred picture and back, by key or by direct call. blurNow gets
 * the picture from makeFrame, which blurs the grabbed frame, or from makeCopy, which blurs the
 * sprite itself, and saves what unblur restores. Both put their result in the sprite library under
 * a name of their own.
 */
#include "platform/render/Blur.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "platform/core/Visual.h"
#include "platform/render/BoxBlur.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/KeyInput.h"

namespace dl {

void Blur::describe(Fields& f) {
  f.val("radius", radius);
  f.val("passes", passes);
  f.val("key", key);
  f.val("frame", frame);
}

void Blur::start() {
  // counted_ lets one blur add to backdrops_ once, even if start runs again.
  if (frame && !counted_) ++backdrops_;
  counted_ = counted_ || frame;
}

void Blur::update() {
  if (key.empty() || !KeyInput::wentDown(key)) return;
  if (blurred_) unblur();
  else blurNow();
}

void Blur::onDestroy() {
  // Goes by counted_, not frame, so the count is undone exactly when it was made, even if frame
  // has changed since.
  if (std::exchange(counted_, false)) --backdrops_;
  if (!frameName_.empty() && Engine::alive()) Engine::get().sprites().drop(frameName_);
}

// The frame is taken with the visual shown, so that drawing stops right at it, whatever it sits on.
bool Blur::makeFrame(Visual& v, std::string& name) {
  static unsigned frames = 0;
  // The number keeps blurs on objects of the same name apart. The name is made once, so a later
  // grab uses it again.
  if (frameName_.empty()) frameName_ = "~frame" + std::to_string(++frames) + ":" + obj().name;
  Engine& e = Engine::get();
  RgbaImage img;
  std::string error;
  const bool shown = v.enabled;
  v.enabled = true;
  const bool ok = e.grabFrame(&v, img, error);
  v.enabled = shown;
  if (!ok) {
    logLine("blur of " + obj().name + ": " + error);
    return false;
  }
  boxBlur(img, radius, passes);
  e.sprites().put(frameName_, std::move(img));
  name = frameName_;
  return true;
}

bool Blur::makeCopy(const Visual& v, std::string& name) {
  SpriteLibrary& lib = Engine::get().sprites();
  // Sprite, radius and passes are all in the name, so blurs with equal settings share one copy and
  // a changed setting makes another.
  name = v.sprite + "~blur" + std::to_string(radius) + "x" + std::to_string(passes);
  if (lib.has(name)) return true;
  const RgbaImage* src = v.sprite.empty() ? nullptr : lib.find(v.sprite);
  if (!src) return false;
  // The blur works in place, so it gets a copy and the library's own picture stays sharp.
  RgbaImage copy = *src;
  boxBlur(copy, radius, passes);
  lib.put(name, std::move(copy));
  return true;
}

void Blur::blurNow() {
  auto* v = obj().get<Visual>();
  if (blurred_ || !v) return;
  std::string name;
  if (!(frame ? makeFrame(*v, name) : makeCopy(*v, name))) return;
  // Saved only after the picture was made, so a failure changes nothing. The blurred_ check above
  // keeps a second call from saving the blurred name as the original.
  original_ = v->sprite;
  originalShown_ = v->enabled;
  v->sprite = name;
  v->enabled = true;
  blurred_ = true;
}

void Blur::unblur() {
  auto* v = obj().get<Visual>();
  if (!blurred_ || !v) return;
  v->sprite = original_;
  v->enabled = originalShown_;
  blurred_ = false;
}

void Blur::registerOps() {
  auto& ops = Ops::get();
  ops.cls<Blur>();
  // Both can be called in either state: blurNow does nothing when already blurred, unblur nothing
  // when not.
  ops.op<Blur>("blurNow", &Blur::blurNow);
  ops.op<Blur>("unblur", &Blur::unblur);
}

}  // namespace dl
