/*
 * Runs the frame step over two scenes, the current one and a persistent one, and holds the
 * process-wide pointer to the running engine. A tick drains the main queue, runs behaviours,
 * timers and component steps, then the hooks, and leaves collecting and scene loads to the end.
 * Operations named in data reach behaviours through dispatch, and names that lead nowhere gather
 * in brokenLink. Inputs and script commands share a depth counter, so that an observer is told
 * only of the outermost one.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/Binding.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Timers.h"

namespace fs = std::filesystem;

namespace dl {

namespace {
Engine* g_engine = nullptr;

std::vector<std::function<void(Scene&)>>& sceneReadyHooks() {
  // Built on first use, so a hook can be registered from another file's static initialiser,
  // whatever order those run in.
  static std::vector<std::function<void(Scene&)>> hooks;
  return hooks;
}
}  // namespace

void Engine::addSceneReadyHook(std::function<void(Scene&)> hook) { sceneReadyHooks().push_back(std::move(hook)); }

Engine::Engine(const EngineConfig& cfg) : cfg_(cfg), queue_(std::make_unique<MainThreadQueue>()), random_(cfg.seed) {
  // Set before the members below are made, so that anything they run can already reach the engine.
  g_engine = this;
  timers_ = std::make_unique<Timers>();
  scene_ = std::make_unique<Scene>(-1, "empty");
  persistent_ = std::make_unique<Scene>(-2, "persistent");
}

void Engine::loadSettings() {
  settings_ = std::make_unique<Settings>((fs::path(cfg_.assetsDir) / "settings.json").string());
  settings_->watch([this](const std::string& line) { brokenLink(line); });
}

void Engine::runStartChecks() {
  for (auto& check : startChecks()) check(*this);
}

// A derived class may have run these steps already: closeScenes returns once the scenes are gone,
// destroyParts finds an empty list, and retire touches only its own pointer.
Engine::~Engine() {
  closeScenes();
  destroyParts();
  retire();
}

void Engine::closeScenes() {
  if (!scene_) return;
  // Behaviours see a live engine while their scenes go.
  scene_->destroyAll();
  persistent_->destroyAll();
  timers_->clear();
  scene_.reset();
  persistent_.reset();
}

void Engine::destroyParts() {
  // Newest first: a part made by another's use may rely on it.
  while (!parts_.empty()) {
    std::unique_ptr<Part> last = std::move(parts_.back().part);
    // The slot leaves the list before its part is destroyed, so a destructor that looks up or
    // makes another part finds the list in order, and the loop then takes the new one too.
    parts_.pop_back();
    last.reset();
  }
}

void Engine::retire() {
  // An engine made later has taken the pointer over and keeps it.
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::get() { return *g_engine; }
bool Engine::alive() { return g_engine != nullptr; }

void Engine::loadClips() {
  std::error_code ec;
  // With an error code a missing folder gives an empty loop instead of an exception.
  for (auto& e : fs::directory_iterator(fs::path(cfg_.assetsDir) / "clips", ec)) {
    if (e.path().extension() != ".json") continue;
    try {
      std::ifstream in(e.path());
      // The last argument lets clip files hold comments. A file that fails to parse is logged
      // below and the others still load.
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

// ---- scenes ----

int Engine::sceneId() const { return scene_->id(); }

// Only notes the id; a second call in the same frame replaces the first.
void Engine::loadScene(int id) { directLoad_ = id; }

void Engine::brokenLink(const std::string& line) {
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
  // Accepts only objects of the current scene, so a second call on one already moved does nothing.
  if (!root || root->scene() != scene_.get()) return;
  persistent_->adopt(scene_->release(root));
}

// ---- the frame ----

void Engine::tick(float dt) {
  inTick_ = true;
  dt_ = dt;
  // Time and frame advance first, so everything run below sees the new values.
  time_ += dt;
  ++frame_;
  mainQueue().drain();
  runBehaviours();
  timers_->stepRoutines(frame_, time_);
  timers_->runInvokes(*this, time_);
  stepComponents(dt);
  for (auto& hook : hooks_) hook();
  afterFrameHooks();
  if (sceneFrames_ == 0)
    for (auto& hook : sceneReadyHooks()) hook(*scene_);
  persistent_->collect(time_);
  scene_->collect(time_);
  // Raised after the ready hooks, which must still see 0 in a scene's first tick.
  ++sceneFrames_;
  stepLoads();
  inTick_ = false;
}

void Engine::runBehaviours() {
  // Kept between frames so that a steady frame reuses its buffer; a frame run from inside an
  // update builds its own, the outer pass still walking the kept one.
  std::vector<Behaviour*> nested;
  std::vector<Behaviour*>& list = runningBehaviours_ ? nested : frameBehaviours_;
  // exchange returns the earlier value, so only the outermost pass is `outer` and clears the mark
  // at its end.
  const bool outer = !std::exchange(runningBehaviours_, true);
  list.clear();
  // A copy of the kept lists: what the frame's own steps change takes effect next frame.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Component* c : s->lists().list(KeptLists::kBehaviours)) list.push_back(static_cast<Behaviour*>(c));
  // Every listed object is on and alive until the tree changes: only then is each one asked.
  const unsigned long listed = Scene::treeChanges();
  // This reads the object even when it is destroyed, so the pass relies on listed objects staying
  // allocated until it ends.
  auto gone = [listed](const Behaviour& b) {
    return Scene::treeChanges() != listed && (b.obj().destroyed() || !b.obj().activeInHierarchy());
  };
  // All starts come before any update, so an update can rely on the other listed behaviours having
  // started. One started here is also updated in this frame.
  for (Behaviour* b : list) {
    if (b->started_ || !b->enabled || gone(*b)) continue;
    // Set before the call, so a frame run from inside start does not start it a second time.
    b->started_ = true;
    b->start();
  }
  for (Behaviour* b : list) {
    // A behaviour that an earlier update enables for the first time is passed over here and starts
    // next frame.
    if (!b->started_ || !b->enabled || gone(*b)) continue;
    b->update();
  }
  if (outer) runningBehaviours_ = false;
}

void Engine::startRoutine(Behaviour* b, Routine r) { timers_->startRoutine(b, std::move(r), frame_, time_); }

void Engine::stopRoutines(Behaviour* b) { timers_->stopRoutines(b); }

// Timers take an absolute time: at 10 s a delay of 0.5 is passed on as 10.5.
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
  // A size of 0 or less would break the divisions in the conversions below, so it falls back to
  // the default view.
  return c && c->orthographicSize > 0 ? c->orthographicSize : 3.6f;
}

// UI points are pixel offsets from the screen centre with y up. World points also scale by the
// camera: at size 3.6, k is 360 / 3.6 = 100, so with the camera at the origin (1, 1) lands on
// (740, 260).
Vec2 Engine::toScreen(const GameObject& o, Vec2 p) const {
  if (o.ui) return {kWidth / 2.0f + p.x, kHeight / 2.0f - p.y};
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {kWidth / 2.0f + (p.x - c.x) * k, kHeight / 2.0f - (p.y - c.y) * k};
}

// Inverts the world branch of toScreen: (740, 260) gives (1, 1) again under the same camera. UI
// offsets need no camera and do not belong here.
Vec2 Engine::screenToWorld(Vec2 screen) const {
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {c.x + (screen.x - kWidth / 2.0f) / k, c.y + (kHeight / 2.0f - screen.y) / k};
}

Vec2 Engine::screenCentre(const GameObject& o) const { return toScreen(o, o.position()); }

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
  // Equal orders keep the order of the visit, so persistent objects draw after the scene's own at
  // the same order.
  std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  return out;
}

// With a target, its behaviours are tried until one call succeeds, and failure is reported as a
// broken link. Without one, the first behaviour whose kind has the operation gets the only call,
// and its result is returned even when false.
bool Engine::dispatch(const Binding& bd) {
  auto tryObj = [&](GameObject* o) -> bool {
    if (!o) return false;
    for (auto* b : o->behaviours())
      if (Ops::get().call(*b, bd.op, bd.arg)) return true;
    return false;
  };
  if (!bd.target.empty()) {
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

Engine::InputEntry::InputEntry(Engine& e, InputEvent::Kind kind, Vec2 at, const std::string& key) : e_(e) {
  // The depth is raised even without an observer, because the destructor lowers it in every case.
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
  // A command given while an input runs is left out, since replaying that input brings it about
  // again.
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

bool Engine::back() {
  InputEntry entry(*this, InputEvent::Kind::Back);
  // What lies over every scene (an advertisement) answers first.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Behaviour* b : s->behaviours(true))
      if (b->started_ && b->enabled && b->onBack()) return true;
  // Reached only when no behaviour used the gesture; the first operation with a control that can
  // be pressed ends the search.
  for (const std::string& op : backOps())
    if (pressControl(op)) return true;
  return false;
}

}  // namespace dl
