/*
 * Joins scene loading, input, sprites, sound and saved preferences into one engine. Direct loads
 * and finished background loads both end in swapTo, which replaces the current scene, wakes the
 * new one and then checks its links. Live and replayed pointer events go to the same PointerInput.
 * The script-facing presses look for a button that a tap would really reach and then tap its
 * centre, so they follow the player's route.
 */
#include "platform/host/FullEngine.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/audio/AudioOut.h"
#include "platform/audio/NullAudioOut.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Scene.h"
#include "platform/core/Timers.h"
#include "platform/host/LinkCheck.h"
#include "platform/host/SceneBuilder.h"
#include "platform/net/Services.h"
#include "platform/render/FrameGrab.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Picking.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollDrag.h"
#include "platform/ui/Slider.h"

namespace fs = std::filesystem;

namespace dl {

namespace {
// A background load spreads its work over at least this many frames, so the loading screen shows
// a bar that fills instead of a flash, and no frame stalls on a large scene.
constexpr size_t kMinLoadFrames = 30;
}  // namespace

FullEngine::FullEngine(const EngineConfig& cfg)
    : Engine(cfg), services_(std::make_unique<Services>(Services::offline(mainQueue()))) {
  pointer_ = std::make_unique<PointerInput>(*this);
  sprites_ = std::make_unique<SpriteLibrary>((fs::path(cfg.assetsDir) / "sprites").string());
  sounds_ = std::make_unique<SoundLibrary>((fs::path(cfg.assetsDir) / "sounds").string());
  loadSettings();
  std::string store;
  // With no data folder, as runApp arranges for a replay, no folder is made and the store gets an
  // empty path.
  if (!cfg.dataDir.empty()) {
    PrivateFiles::makeDir(cfg.dataDir);
    store = (fs::path(cfg.dataDir) / "prefs.db").string();
  }
  prefs_ = std::make_unique<PrefsStore>(store);
  // A silent output stands in from the start, so audio_ is set even if setAudio is never called.
  audio_ = std::make_unique<NullAudioOut>();
  loadClips();
  for (const std::string& line : SceneBuilder::missingParts(cfg.assetsDir)) brokenLink("scene " + line);
  runStartChecks();
}

FullEngine::~FullEngine() {
  // The scenes go first, while everything they use is here; then the grab, and the engine is no
  // longer current while the libraries go.
  closeScenes();
  grab_.reset();
  destroyParts();
  // What the services still had queued dies with them, unrun, never in the next engine's frame.
  services_.reset();
  retire();
}

void FullEngine::setAudio(std::unique_ptr<AudioOut> out) { audio_ = std::move(out); }

// An empty or unknown name gives a zero size, not an error.
Vec2 FullEngine::spriteSize(const std::string& sprite) {
  if (sprite.empty()) return {};
  const RgbaImage* img = sprites_->find(sprite);
  return img ? Vec2(static_cast<float>(img->w), static_cast<float>(img->h)) : Vec2();
}

// ---- scenes ----

bool FullEngine::sceneExists(int id) const { return !SceneBuilder::fileFor(cfg_.assetsDir, id).empty(); }

// The caller keeps the returned handle and watches done, progress and error on it. A second call
// before the first load ends drops the first builder, and the earlier handle is then no longer
// updated.
std::shared_ptr<AsyncLoad> FullEngine::loadSceneAsync(int id) {
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = id;
  asyncBuilder_ = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  return async_;
}

void FullEngine::loadSceneNow(int id) {
  auto b = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  swapTo(std::move(b));
}

void FullEngine::swapTo(std::unique_ptr<SceneBuilder> builder) {
  // A scene that cannot be built leaves the current one running untouched.
  if (!builder->ok()) {
    logLine(builder->error());
    return;
  }
  std::unique_ptr<Scene> next = builder->finish();
  // Done while the old objects still exist, because the pointer keeps track of the control being
  // held.
  pointer_->reset();
  scene_->destroyAll();
  scene_ = std::move(next);
  sceneFrames_ = 0;
  timers_->dropOrphans();
  // Runs only once scene_ is the new scene, so code that wakes up and asks the engine for its
  // scene does not meet the old one.
  SceneBuilder::awakeAll(*scene_);
  for (auto& hook : sceneHooks()) hook(*scene_);
  std::vector<BrokenLink> links = builder->brokenLinks();
  // Checked last, so the links are judged as the waking objects and the hooks left them.
  for (BrokenLink& l : LinkCheck(*this).run(*scene_, persistent())) links.push_back(std::move(l));
  for (const std::string& l : LinkCheck::lines(links)) brokenLink("scene " + scene_->name() + ": " + l);
}

void FullEngine::stepAsyncLoad() {
  if (!asyncBuilder_) return;
  if (!asyncBuilder_->ok()) {
    async_->error = asyncBuilder_->error();
    brokenLink(async_->error);
    asyncBuilder_.reset();
    // A failed load also counts as done, so whoever waits must look at error too.
    async_->done = true;
    return;
  }
  // Division rounding up: a total of 100 gives 129 / 30 = 4 for this frame. A total of 0 gives 0,
  // which the next line lifts to 1.
  int budget = static_cast<int>((asyncBuilder_->total() + kMinLoadFrames - 1) / kMinLoadFrames);
  bool built = asyncBuilder_->step(budget < 1 ? 1 : budget);
  async_->progress = asyncBuilder_->progress();
  if (!built) return;
  async_->progress = 1.0f;
  // Set before the swap, since code in the new scene may call loadSceneAsync and put another
  // handle in async_.
  async_->done = true;
  swapTo(std::move(asyncBuilder_));
}

void FullEngine::afterFrameHooks() { prefs_->retry(time()); }

void FullEngine::stepLoads() {
  if (directLoad_ >= 0) {
    // The request is cleared before the swap, so a scene that asks for another while waking is not
    // overwritten. A direct load also abandons any background load.
    int id = std::exchange(directLoad_, -1);
    asyncBuilder_.reset();
    swapTo(std::make_unique<SceneBuilder>(cfg_.assetsDir, id));
  } else {
    stepAsyncLoad();
  }
}

// ---- picking and input ----

Vec2 FullEngine::areaOf(const GameObject& o) const { return Picking::areaOf(o); }

bool FullEngine::tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const {
  return Picking::tapBox(*this, o, topLeft, bottomRight);
}

GameObject* FullEngine::pickAt(Vec2 screen) { return Picking::pickAt(*this, screen); }

GameObject* FullEngine::tapTarget(Vec2 screen) { return Picking::tapTarget(*this, screen); }

GameObject* FullEngine::boundControl(const std::string& op, const std::string* arg, bool* anyBound) {
  return Picking::boundControl(*this, op, arg, anyBound);
}

void FullEngine::setSliderValue(Slider& s, float value) {
  // std::clamp needs its bounds in order, and a slider may run backwards: with minValue 10 and
  // maxValue 0, a value of 12 becomes 10.
  float v = std::clamp(value, std::min(s.minValue, s.maxValue), std::max(s.minValue, s.maxValue));
  // An unchanged value fires no handlers, so a handler that sets the same value again does not
  // loop.
  if (v == s.value) return;
  s.value = v;
  s.layout();
  for (auto& b : s.onChange) dispatch(b);
}

void FullEngine::replay(const InputEvent& in) {
  switch (in.kind) {
    case InputEvent::Kind::Down: pointerDown(in.at); break;
    case InputEvent::Kind::Move: pointerMove(in.at); break;
    case InputEvent::Kind::Up: pointerUp(in.at); break;
    case InputEvent::Kind::Back: back(); break;
    case InputEvent::Kind::Key: KeyInput::press(in.command); break;
    case InputEvent::Kind::Command: break;  // the script that gave it runs it again
  }
}

void FullEngine::pointerDown(Vec2 screen) { pointer_->down(screen); }

void FullEngine::pointerMove(Vec2 screen) { pointer_->move(screen); }

void FullEngine::pointerUp(Vec2 screen) { pointer_->up(screen); }

GameObject* FullEngine::heldControl() const { return pointer_->heldControl(); }
GameObject* FullEngine::pointedWorld() const { return pointer_->pointedWorld(); }

void FullEngine::wheel(Vec2 screen, float steps) { ScrollDrag::wheel(*this, screen, steps); }

bool FullEngine::grabFrame(const Component* stopAt, RgbaImage& out, std::string& error) {
  // Created by whichever of grabFrame and prepareGrab comes first, then kept until the destructor.
  if (!grab_) grab_ = std::make_unique<FrameGrab>();
  return grab_->grab(*this, stopAt, out, error);
}

bool FullEngine::prepareGrab(std::chrono::steady_clock::time_point until) {
  if (!grab_) grab_ = std::make_unique<FrameGrab>();
  return grab_->prepare(*this, until);
}

bool FullEngine::reachable(GameObject& o) {
  auto* b = o.get<Button>();
  if (!b || !b->interactable || !o.activeInHierarchy() || o.groupAlpha() <= 0.001f) return false;
  Vec2 p = screenCentre(o);
  if (p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight) return false;
  // The last word belongs to the tap itself: a button whose centre is covered by something else
  // that takes taps does not count.
  return tapTarget(p) == &o;
}

bool FullEngine::pressControl(const std::string& op, const std::string* arg) {
  GameObject* target = nullptr;
  for (Scene* s : {scene_.get(), persistent_.get()})
    s->each(
        [&](GameObject& o) {
          auto* b = o.get<Button>();
          // The first match wins, with the current scene searched before the persistent one.
          // Testing target first spares the costly reachable() once one is found.
          if (!target && b && b->bound(op, arg) && reachable(o)) target = &o;
        },
        true);
  // The tap waits until the walk is over, because a button's handlers may add or remove objects.
  if (target) tap(screenCentre(*target));
  return target != nullptr;
}

// Taps the first reachable button marked focus. Unlike pressControl it searches the current scene
// only; false means nothing was tapped.
bool FullEngine::confirm() {
  GameObject* target = nullptr;
  scene_->each(
      [&](GameObject& o) {
        auto* b = o.get<Button>();
        if (!target && b && b->focus && reachable(o)) target = &o;
      },
      true);
  if (target) tap(screenCentre(*target));
  return target != nullptr;
}

}  // namespace dl
