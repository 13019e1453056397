/*
 * Runs the game's frames and owns what they need: the current scene, a persistent scene that
 * outlives scene changes, timers, input, settings and the save. tick() drains queued work, runs
 * behaviours, timers and components, and leaves scene changes to the very end, so nothing is
 * walking a scene when it is replaced. Loads asked for during a frame are only noted, and swapTo()
 * carries them out. Operations named in scene data reach behaviours through dispatch(), and broken
 * names are reported once through brokenLink(). One engine is current at a time, reached through
 * get().
 */
#include "platform/Engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/Animator.h"
#include "platform/AudioOut.h"
#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/FrameGrab.h"
#include "platform/KeyInput.h"
#include "platform/LinkCheck.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/NullAudioOut.h"
#include "platform/Ops.h"
#include "platform/ParticleEffect.h"
#include "platform/Picking.h"
#include "platform/PointerInput.h"
#include "platform/PrefsStore.h"
#include "platform/PrivateFiles.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"
#include "platform/ScrollDrag.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Slider.h"
#include "platform/SoundLibrary.h"
#include "platform/SpriteLibrary.h"
#include "platform/Timers.h"
#include "platform/VideoPlayer.h"

namespace fs = std::filesystem;

namespace dl {

namespace {
Engine* g_engine = nullptr;
// A background load spreads its work over at least this many frames, so the loading screen shows
// a bar that fills instead of a flash, and no frame stalls on a large scene.
constexpr size_t kMinLoadFrames = 30;

// These hooks run in the first tick after a scene change, once its behaviours have had their first
// start and update. The ones in sceneHooks() run earlier, inside swapTo().
std::vector<std::function<void(Scene&)>>& sceneReadyHooks() {
  static std::vector<std::function<void(Scene&)>> hooks;
  return hooks;
}
}  // namespace

void Engine::addSceneReadyHook(std::function<void(Scene&)> hook) { sceneReadyHooks().push_back(std::move(hook)); }

Engine::Engine(const EngineConfig& cfg)
    : cfg_(cfg),
      queue_(std::make_unique<MainThreadQueue>()),
      services_(std::make_unique<Services>(Services::offline(*queue_))),
      random_(cfg.seed) {
  // Set first, so that code called from the rest of this constructor can already use get().
  g_engine = this;
  pointer_ = std::make_unique<PointerInput>(*this);
  timers_ = std::make_unique<Timers>();
  // The negative ids mark scenes that do not come from a load request; tick() takes only ids of 0
  // and above.
  scene_ = std::make_unique<Scene>(-1, "empty");
  persistent_ = std::make_unique<Scene>(-2, "persistent");
  sprites_ = std::make_unique<SpriteLibrary>((fs::path(cfg.assetsDir) / "sprites").string());
  sounds_ = std::make_unique<SoundLibrary>((fs::path(cfg.assetsDir) / "sounds").string());
  settings_ = std::make_unique<Settings>((fs::path(cfg.assetsDir) / "settings.json").string());
  settings_->watch([this](const std::string& line) { brokenLink(line); });
  // An empty path is passed on when there is no data directory.
  std::string store;
  if (!cfg.dataDir.empty()) {
    PrivateFiles::makeDir(cfg.dataDir);
    store = (fs::path(cfg.dataDir) / "prefs.db").string();
  }
  prefs_ = std::make_unique<PrefsStore>(store);
  audio_ = std::make_unique<NullAudioOut>();
  loadClips();
  // Kept last, since a check receives the whole engine and may use any member built above.
  for (auto& check : startChecks()) check(*this);
}

Engine::~Engine() {
  // Behaviours see a live engine while their scenes go.
  scene_->destroyAll();
  persistent_->destroyAll();
  timers_->clear();
  scene_.reset();
  persistent_.reset();
  grab_.reset();
  // Newest first: a part made by another's use may rely on it.
  while (!parts_.empty()) {
    // The part is taken out of the list before it is destroyed, so its destructor sees a list
    // without itself.
    std::unique_ptr<Part> last = std::move(parts_.back().part);
    parts_.pop_back();
    last.reset();
  }
  // What the services still had queued dies with them, unrun, never in the next engine's frame.
  services_.reset();
  g_engine = nullptr;
}

// There is no null test here: callers that may run before or after the engine must ask alive()
// first.
Engine& Engine::get() { return *g_engine; }
bool Engine::alive() { return g_engine != nullptr; }

void Engine::setAudio(std::unique_ptr<AudioOut> out) { audio_ = std::move(out); }

void Engine::loadClips() {
  std::error_code ec;
  // With the error code given, a missing clips directory yields an empty walk and no exception.
  for (auto& e : fs::directory_iterator(fs::path(cfg_.assetsDir) / "clips", ec)) {
    if (e.path().extension() != ".json") continue;
    try {
      std::ifstream in(e.path());
      // The last two arguments make a syntax error throw and let the files contain comments. A
      // file that throws is logged and the loop goes on with the next one.
      auto doc = nlohmann::json::parse(in, nullptr, true, true);
      for (auto& [name, c] : doc.items())
        clips_[name] = Clip{c.value("fps", 8.0f), c.value("frames", std::vector<std::string>())};
    } catch (const std::exception& ex) {
      logLine("clip file " + e.path().string() + " skipped: " + ex.what());
    }
  }
}

const Engine::Clip* Engine::clip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

Vec2 Engine::spriteSize(const std::string& sprite) {
  // An empty or unknown sprite has size zero.
  if (sprite.empty()) return {};
  const RgbaImage* img = sprites_->find(sprite);
  return img ? Vec2(static_cast<float>(img->w), static_cast<float>(img->h)) : Vec2();
}

// ---- scenes ----

int Engine::sceneId() const { return scene_->id(); }

bool Engine::sceneExists(int id) const { return !SceneBuilder::fileFor(cfg_.assetsDir, id).empty(); }

// Only noted here; tick() acts on it after the frame's work, and the last call in a frame wins.
void Engine::loadScene(int id) { directLoad_ = id; }

// A new request replaces the one in progress, and the earlier AsyncLoad gets no more updates. A
// scene that cannot be built is logged here, and stepAsyncLoad() then marks it done without a
// swap.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int id) {
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = id;
  asyncBuilder_ = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  if (!asyncBuilder_->ok()) logLine(asyncBuilder_->error());
  return async_;
}

// Swaps at once, destroying the current scene's objects. Code running inside a behaviour should
// use loadScene(), which waits for the end of the frame.
void Engine::loadSceneNow(int id) {
  auto b = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  swapTo(std::move(b));
}

void Engine::swapTo(std::unique_ptr<SceneBuilder> builder) {
  // A failed build leaves the current scene running.
  if (!builder->ok()) {
    logLine(builder->error());
    return;
  }
  std::unique_ptr<Scene> next = builder->finish();
  // The pointer can hold a control of the old scene, so it lets go before the objects are
  // destroyed.
  pointer_->reset();
  scene_->destroyAll();
  scene_ = std::move(next);
  sceneFrames_ = 0;
  // Comes after the old scene is gone, when its timers have lost their owners, and before the new
  // behaviours awake and start their own.
  timers_->dropOrphans();
  // scene_ already points to the new scene, so code that awakes and asks the engine for the
  // current scene gets the right one.
  SceneBuilder::awakeAll(*scene_);
  for (auto& hook : sceneHooks()) hook(*scene_);
  std::vector<BrokenLink> links = builder->brokenLinks();
  for (BrokenLink& l : LinkCheck(*this).run(*scene_, *persistent_)) links.push_back(std::move(l));
  for (const std::string& l : LinkCheck::lines(links)) brokenLink("scene " + scene_->name() + ": " + l);
}

void Engine::brokenLink(const std::string& line) {
  // Compares whole lines, so a binding that fails on every tap is logged once in the engine's
  // life.
  if (std::find(brokenLinks_.begin(), brokenLinks_.end(), line) != brokenLinks_.end()) return;
  brokenLinks_.push_back(line);
  logLine("broken link: " + line);
}

std::vector<std::string>& Engine::backOps() {
  static std::vector<std::string> ops;
  return ops;
}

std::vector<std::function<void(Engine&)>>& Engine::startChecks() {
  static std::vector<std::function<void(Engine&)>> checks;
  return checks;
}

std::vector<std::function<void(Scene&)>>& Engine::sceneHooks() {
  static std::vector<std::function<void(Scene&)>> hooks;
  return hooks;
}

void Engine::dontDestroyOnLoad(GameObject* root) {
  // Ignores null and objects outside the current scene, including those already made persistent.
  if (!root || root->scene() != scene_.get()) return;
  persistent_->adopt(scene_->release(root));
}

void Engine::stepAsyncLoad() {
  if (!asyncBuilder_) return;
  if (!asyncBuilder_->ok()) {
    asyncBuilder_.reset();
    async_->done = true;
    return;
  }
  // Rounds up so that the division leaves no remainder behind: 300 parts give 10 a frame, and an
  // empty scene gives 0, raised to 1 below.
  int budget = static_cast<int>((asyncBuilder_->total() + kMinLoadFrames - 1) / kMinLoadFrames);
  bool built = asyncBuilder_->step(budget < 1 ? 1 : budget);
  async_->progress = asyncBuilder_->progress();
  if (!built) return;
  async_->progress = 1.0f;
  async_->done = true;
  // The move empties asyncBuilder_ before swapTo() runs, so a behaviour that awakes and starts
  // another background load has its new builder kept.
  swapTo(std::move(asyncBuilder_));
}

// ---- the frame ----

void Engine::tick(float dt) {
  inTick_ = true;
  dt_ = dt;
  time_ += dt;
  ++frame_;
  // Work posted by other threads and services runs here, before the behaviours, which then see its
  // results in the same frame.
  mainQueue().drain();
  runBehaviours();
  timers_->stepRoutines(frame_, time_);
  timers_->runInvokes(*this, time_);
  stepComponents(dt);
  for (auto& hook : hooks_) hook();
  prefs_->retry(time_);
  // sceneFrames_ is zeroed by swapTo() and counted up below, so this holds for one tick per scene.
  if (sceneFrames_ == 0)
    for (auto& hook : sceneReadyHooks()) hook(*scene_);
  // Comes after the behaviours, timers and hooks, which may still hold pointers to objects
  // destroyed earlier in the frame.
  persistent_->collect(time_);
  scene_->collect(time_);
  ++sceneFrames_;
  if (directLoad_ >= 0) {
    // Cleared before the swap, so a loadScene() made while the new scene awakes is kept for the
    // next tick. A direct load also drops a background load in progress.
    int id = std::exchange(directLoad_, -1);
    asyncBuilder_.reset();
    swapTo(std::make_unique<SceneBuilder>(cfg_.assetsDir, id));
  } else {
    stepAsyncLoad();
  }
  inTick_ = false;
}

void Engine::runBehaviours() {
  // Kept between frames so that a steady frame reuses its buffer; a frame run from inside an
  // update builds its own, the outer pass still walking the kept one.
  std::vector<Behaviour*> nested;
  std::vector<Behaviour*>& list = runningBehaviours_ ? nested : frameBehaviours_;
  // Only the outermost call finds the flag unset, and only that call clears it again at the end.
  const bool outer = !std::exchange(runningBehaviours_, true);
  list.clear();
  // A copy of the kept lists: what the frame's own steps change takes effect next frame.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Component* c : s->lists().list(KeptLists::kBehaviours)) list.push_back(static_cast<Behaviour*>(c));
  // Every listed object is on and alive until the tree changes: only then is each one asked.
  const unsigned long listed = Scene::treeChanges();
  auto gone = [listed](const Behaviour& b) {
    // The counter comparison comes first and is cheap; the object is questioned only after
    // something in the tree has changed.
    return Scene::treeChanges() != listed && (b.obj().destroyed() || !b.obj().activeInHierarchy());
  };
  for (Behaviour* b : list) {
    if (b->started_ || !b->enabled || gone(*b)) continue;
    // Marked before start() runs, so a frame run from inside start() does not start it a second
    // time.
    b->started_ = true;
    b->start();
  }
  // A second pass, so the listed behaviours have had their start() before the first update() of
  // the frame.
  for (Behaviour* b : list) {
    if (!b->started_ || !b->enabled || gone(*b)) continue;
    b->update();
  }
  if (outer) runningBehaviours_ = false;
}

void Engine::startRoutine(Behaviour* b, Routine r) { timers_->startRoutine(b, std::move(r), frame_, time_); }

void Engine::stopRoutines(Behaviour* b) { timers_->stopRoutines(b); }

// The delay becomes a due time on the engine's clock: 10 seconds asked for at time 50 falls due at
// 60.
void Engine::invoke(Behaviour* b, const std::string& op, float delay) { timers_->invoke(b, op, time_ + delay); }

void Engine::cancelInvoke(Behaviour* b, const std::string& op) { timers_->cancelInvoke(b, op); }

bool Engine::isInvoking(const Behaviour* b, const std::string& op) const { return timers_->isInvoking(b, op); }

void Engine::stepComponents(float dt) {
  persistent_->lists().stepAll(dt);
  scene_->lists().stepAll(dt);
}

// ---- drawing order, coordinates and picking ----

Vec2 Engine::cameraPos() const {
  Camera* c = scene_->camera();
  return c ? c->obj().position() : Vec2();
}

float Engine::cameraSize() const {
  Camera* c = scene_->camera();
  // The fallback also covers a zero or negative size, which would break the divisions in
  // toScreen() and screenToWorld().
  return c && c->orthographicSize > 0 ? c->orthographicSize : 3.6f;
}

Vec2 Engine::toScreen(const GameObject& o, Vec2 p) const {
  // Interface objects are placed from the screen's centre with y upward and ignore the camera.
  if (o.ui) return {kWidth / 2.0f + p.x, kHeight / 2.0f - p.y};
  // k is pixels per world unit. At camera size 3.6, a point 3.6 above the camera lands on the top
  // edge, y = 0.
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {kWidth / 2.0f + (p.x - c.x) * k, kHeight / 2.0f - (p.y - c.y) * k};
}

// The inverse of toScreen() for world objects; it does not apply to those with ui set.
Vec2 Engine::screenToWorld(Vec2 screen) const {
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {c.x + (screen.x - kWidth / 2.0f) / k, c.y + (kHeight / 2.0f - screen.y) / k};
}

Vec2 Engine::screenCentre(const GameObject& o) const { return toScreen(o, o.position()); }

Vec2 Engine::areaOf(const GameObject& o) const { return Picking::areaOf(o); }

std::vector<DrawItem> Engine::drawList(bool ui) {
  std::vector<DrawItem> out;
  int seq = 0;
  auto collect = [&](GameObject& o) {
    if (o.ui != ui) return;
    for (auto& c : o.components()) {
      int order = 0;
      if (c->drawn(order)) out.push_back({&o, c.get(), order, seq++});
    }
  };
  scene_->visit(collect, true);
  persistent_->visit(collect, true);
  // The sort must be stable: items of equal order keep the visiting order, in which the persistent
  // scene follows the current one.
  std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  return out;
}

bool Engine::catchesTaps(const GameObject& o) { return Picking::catchesTaps(o); }

bool Engine::tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const {
  return Picking::tapBox(*this, o, topLeft, bottomRight);
}

GameObject* Engine::pickAt(Vec2 screen) { return Picking::pickAt(*this, screen); }

GameObject* Engine::tapTarget(Vec2 screen) { return Picking::tapTarget(*this, screen); }

GameObject* Engine::boundControl(const std::string& op, const std::string* arg, bool* anyBound) {
  return Picking::boundControl(*this, op, arg, anyBound);
}

bool Engine::dispatch(const Binding& bd) {
  auto tryObj = [&](GameObject* o) -> bool {
    if (!o) return false;
    for (auto* b : o->behaviours())
      if (Ops::get().call(*b, bd.op, bd.arg)) return true;
    return false;
  };
  if (!bd.target.empty()) {
    // The persistent scene is searched only when the current one has no object of that name. A
    // named target that cannot run the operation is reported, with no fallback to other objects.
    GameObject* o = scene_->find(bd.target, false);
    if (!o) o = persistent_->find(bd.target, false);
    if (tryObj(o)) return true;
  } else {
    for (Scene* s : {scene_.get(), persistent_.get()})
      for (Behaviour* b : s->behaviours(false))
        if (Ops::get().has(b->kind(), bd.op)) return Ops::get().call(*b, bd.op, bd.arg);
  }
  brokenLink("no behaviour in scene " + std::to_string(sceneId()) + " runs operation " + bd.op);
  return false;
}

void Engine::setSliderValue(Slider& s, float value) {
  // std::clamp needs its bounds in order, and a slider may run backwards: with minValue 10 and
  // maxValue 0, a value of 12 becomes 10.
  float v = std::clamp(value, std::min(s.minValue, s.maxValue), std::max(s.minValue, s.maxValue));
  // An unchanged value dispatches nothing, so a handler that sets the same value again does not
  // loop.
  if (v == s.value) return;
  s.value = v;
  s.layout();
  for (auto& b : s.onChange) dispatch(b);
}

Engine::InputEntry::InputEntry(Engine& e, InputEvent::Kind kind, Vec2 at, const std::string& key) : e_(e) {
  // Only the outermost input is recorded. back() may tap a control in turn, and recording that tap
  // too would make a replay press it twice. The depth is counted even with no observer.
  if (e.inputDepth_++ > 0 || !e.observer_) return;
  InputEvent in;
  in.kind = kind;
  in.at = at;
  in.command = key;
  in.tick = e.frame_;
  in.inTick = e.inTick_;
  e.observer_->input(in);
}

void Engine::noteCommand(const std::string& line) {
  // A command given while an input is being handled is not noted.
  if (!observer_ || inputDepth_ > 0) return;
  InputEvent in;
  in.kind = InputEvent::Kind::Command;
  in.command = line;
  in.tick = frame_;
  in.inTick = inTick_;
  observer_->input(in);
}

void Engine::checkpoint(const std::string& state) {
  if (observer_) observer_->checkpoint(frame_, state);
}

void Engine::replay(const InputEvent& in) {
  switch (in.kind) {
    case InputEvent::Kind::Down: pointerDown(in.at); break;
    case InputEvent::Kind::Move: pointerMove(in.at); break;
    case InputEvent::Kind::Up: pointerUp(in.at); break;
    case InputEvent::Kind::Back: back(); break;
    case InputEvent::Kind::Key: KeyInput::press(in.command); break;
    case InputEvent::Kind::Command: break;  // the script that gave it runs it again
  }
}

void Engine::pointerDown(Vec2 screen) { pointer_->down(screen); }

void Engine::pointerMove(Vec2 screen) { pointer_->move(screen); }

void Engine::pointerUp(Vec2 screen) { pointer_->up(screen); }

GameObject* Engine::heldControl() const { return pointer_->heldControl(); }

void Engine::wheel(Vec2 screen, float steps) { ScrollDrag::wheel(*this, screen, steps); }

bool Engine::grabFrame(const Component* stopAt, RgbaImage& out, std::string& error) {
  if (!grab_) grab_ = std::make_unique<FrameGrab>();
  return grab_->grab(*this, stopAt, out, error);
}

bool Engine::prepareGrab(std::chrono::steady_clock::time_point until) {
  if (!grab_) grab_ = std::make_unique<FrameGrab>();
  return grab_->prepare(*this, until);
}

bool Engine::back() {
  InputEntry entry(*this, InputEvent::Kind::Back);
  // What lies over every scene (an advertisement) answers first.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Behaviour* b : s->behaviours(true))
      if (b->started_ && b->enabled && b->onBack()) return true;
  // Tried in registration order, and an operation counts only if a reachable control is bound to
  // it.
  for (const std::string& op : backOps())
    if (pressControl(op)) return true;
  return false;
}

bool Engine::reachable(GameObject& o) {
  auto* b = o.get<Button>();
  if (!b || !b->interactable || !o.activeInHierarchy() || o.groupAlpha() <= 0.001f) return false;
  Vec2 p = screenCentre(o);
  if (p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight) return false;
  // The centre must pick this very object, so a button covered by another control does not count
  // as reachable.
  return tapTarget(p) == &o;
}

bool Engine::pressControl(const std::string& op, const std::string* arg) {
  GameObject* target = nullptr;
  for (Scene* s : {scene_.get(), persistent_.get()})
    s->each(
        [&](GameObject& o) {
          auto* b = o.get<Button>();
          if (!target && b && b->bound(op, arg) && reachable(o)) target = &o;
        },
        true);
  // The tap waits until the walk is over, because the operation it runs may change the objects
  // being walked.
  if (target) tap(screenCentre(*target));
  return target != nullptr;
}

bool Engine::confirm() {
  GameObject* target = nullptr;
  // Unlike pressControl(), this looks in the current scene only.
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
