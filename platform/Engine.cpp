#include "platform/Engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/Animator.h"
#include "platform/AudioOut.h"
#include "platform/AudioPlayer.h"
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
#include "platform/PrefsStore.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"
#include "platform/ScrollDrag.h"
#include "platform/ScrollView.h"
#include "platform/Settings.h"
#include "platform/Slider.h"
#include "platform/SoundLibrary.h"
#include "platform/SpriteLibrary.h"
#include "platform/Text.h"
#include "platform/VideoPlayer.h"
#include "platform/Visual.h"

namespace fs = std::filesystem;

namespace dl {

namespace {
Engine* g_engine = nullptr;
// A background load spreads its work over at least this many frames, so the loading screen shows
// a bar that fills instead of a flash, and no frame stalls on a large scene.
constexpr size_t kMinLoadFrames = 30;
constexpr double kEps = 1e-6;

std::vector<std::function<void(Scene&)>>& sceneReadyHooks() {
  static std::vector<std::function<void(Scene&)>> hooks;
  return hooks;
}
}  // namespace

void Engine::addSceneReadyHook(std::function<void(Scene&)> hook) { sceneReadyHooks().push_back(std::move(hook)); }

struct Engine::Invoke {
  ObjHandle obj;
  Behaviour* b;
  std::string op;
  double due;
};

struct Engine::RoutineSlot {
  ObjHandle obj;
  Behaviour* b;
  Routine r;
  int frames = 0;
  double due = 0;
  long born = 0;
};

Engine::Engine(const EngineConfig& cfg) : cfg_(cfg), random_(cfg.seed) {
  g_engine = this;
  scroll_ = std::make_unique<ScrollDrag>();
  scene_ = std::make_unique<Scene>(-1, "empty");
  persistent_ = std::make_unique<Scene>(-2, "persistent");
  sprites_ = std::make_unique<SpriteLibrary>((fs::path(cfg.assetsDir) / "sprites").string());
  sounds_ = std::make_unique<SoundLibrary>((fs::path(cfg.assetsDir) / "sounds").string());
  settings_ = std::make_unique<Settings>((fs::path(cfg.assetsDir) / "settings.json").string());
  std::string store;
  if (!cfg.dataDir.empty()) {
    std::error_code ec;
    fs::create_directories(cfg.dataDir, ec);
    store = (fs::path(cfg.dataDir) / "prefs.db").string();
  }
  prefs_ = std::make_unique<PrefsStore>(store);
  audio_ = std::make_unique<NullAudioOut>();
  loadClips();
}

Engine::~Engine() {
  // Behaviours see a live engine while their scenes go.
  scene_->destroyAll();
  persistent_->destroyAll();
  invokes_.clear();
  routines_.clear();
  scene_.reset();
  persistent_.reset();
  grab_.reset();
  g_engine = nullptr;
}

Engine& Engine::get() { return *g_engine; }
bool Engine::alive() { return g_engine != nullptr; }

MainThreadQueue& Engine::mainQueue() { return MainThreadQueue::main(); }

void Engine::setAudio(std::unique_ptr<AudioOut> out) { audio_ = std::move(out); }

void Engine::loadClips() {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(cfg_.assetsDir) / "clips", ec)) {
    if (e.path().extension() != ".json") continue;
    try {
      std::ifstream in(e.path());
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
  if (sprite.empty()) return {};
  const RgbaImage* img = sprites_->find(sprite);
  return img ? Vec2(static_cast<float>(img->w), static_cast<float>(img->h)) : Vec2();
}

// ---- scenes ----

int Engine::sceneId() const { return scene_->id(); }

bool Engine::sceneExists(int id) const { return !SceneBuilder::fileFor(cfg_.assetsDir, id).empty(); }

void Engine::loadScene(int id) { directLoad_ = id; }

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int id) {
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = id;
  asyncBuilder_ = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  if (!asyncBuilder_->ok()) logLine(asyncBuilder_->error());
  return async_;
}

void Engine::loadSceneNow(int id) {
  auto b = std::make_unique<SceneBuilder>(cfg_.assetsDir, id);
  swapTo(std::move(b));
}

void Engine::swapTo(std::unique_ptr<SceneBuilder> builder) {
  if (!builder->ok()) {
    logLine(builder->error());
    return;
  }
  std::unique_ptr<Scene> next = builder->finish();
  dragging_ = {};
  held_ = worldHeld_ = {};
  scene_->destroyAll();
  scene_ = std::move(next);
  sceneFrames_ = 0;
  std::erase_if(routines_, [](auto& s) { return !s->obj; });
  std::erase_if(invokes_, [](auto& i) { return !i->obj; });
  SceneBuilder::awakeAll(*scene_);
  for (auto& hook : sceneHooks()) hook(*scene_);
  std::vector<BrokenLink> links = builder->brokenLinks();
  for (BrokenLink& l : LinkCheck(*this).run(*scene_, *persistent_)) links.push_back(std::move(l));
  for (const std::string& l : LinkCheck::lines(links)) brokenLink("scene " + scene_->name() + ": " + l);
}

void Engine::brokenLink(const std::string& line) {
  if (std::find(brokenLinks_.begin(), brokenLinks_.end(), line) != brokenLinks_.end()) return;
  brokenLinks_.push_back(line);
  logLine("broken link: " + line);
}

std::vector<std::string>& Engine::backOps() {
  static std::vector<std::string> ops;
  return ops;
}

std::vector<std::function<void(Scene&)>>& Engine::sceneHooks() {
  static std::vector<std::function<void(Scene&)>> hooks;
  return hooks;
}

void Engine::dontDestroyOnLoad(GameObject* root) {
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
  int budget = static_cast<int>((asyncBuilder_->total() + kMinLoadFrames - 1) / kMinLoadFrames);
  bool built = asyncBuilder_->step(budget < 1 ? 1 : budget);
  async_->progress = asyncBuilder_->progress();
  if (!built) return;
  async_->progress = 1.0f;
  async_->done = true;
  swapTo(std::move(asyncBuilder_));
}

// ---- the frame ----

void Engine::tick(float dt) {
  inTick_ = true;
  dt_ = dt;
  time_ += dt;
  ++frame_;
  mainQueue().drain();
  runBehaviours();
  stepRoutines();
  runInvokes();
  stepComponents(dt);
  for (auto& hook : hooks_) hook();
  if (sceneFrames_ == 0)
    for (auto& hook : sceneReadyHooks()) hook(*scene_);
  persistent_->collect(time_);
  scene_->collect(time_);
  ++sceneFrames_;
  if (directLoad_ >= 0) {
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
  const bool outer = !std::exchange(runningBehaviours_, true);
  list.clear();
  // A copy of the kept lists: what the frame's own steps change takes effect next frame.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Component* c : s->lists().list(KeptLists::kBehaviours)) list.push_back(static_cast<Behaviour*>(c));
  // Every listed object is on and alive until the tree changes: only then is each one asked.
  const unsigned long listed = Scene::treeChanges();
  auto gone = [listed](const Behaviour& b) {
    return Scene::treeChanges() != listed && (b.obj().destroyed() || !b.obj().activeInHierarchy());
  };
  for (Behaviour* b : list) {
    if (b->started_ || !b->enabled || gone(*b)) continue;
    b->started_ = true;
    b->start();
  }
  for (Behaviour* b : list) {
    if (!b->started_ || !b->enabled || gone(*b)) continue;
    b->update();
  }
  if (outer) runningBehaviours_ = false;
}

void Engine::startRoutine(Behaviour* b, Routine r) {
  if (!r.valid()) return;
  auto slot = std::make_unique<RoutineSlot>();
  slot->obj = b->obj().handle();
  slot->b = b;
  slot->born = frame_;
  slot->r = std::move(r);
  // Runs at once up to its first wait, as a call would.
  slot->r.resume();
  if (slot->r.error()) {
    try {
      std::rethrow_exception(slot->r.error());
    } catch (const std::exception& e) {
      logLine(std::string("routine failed: ") + e.what());
    } catch (...) {
    }
    return;
  }
  if (slot->r.done()) return;
  RoutineWait& w = slot->r.wait();
  slot->frames = w.frames;
  slot->due = time_ + w.seconds;
  routines_.push_back(std::move(slot));
}

void Engine::stopRoutines(Behaviour* b) {
  for (auto& s : routines_)
    if (s->b == b) s->obj = ObjHandle();
}

void Engine::stepRoutines() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = *routines_[i];
    GameObject* o = s.obj.get();
    if (!o || !o->activeInHierarchy() || s.born == frame_) {
      if (!o || !o->activeInHierarchy()) s.obj = ObjHandle();
      continue;
    }
    RoutineWait& w = s.r.wait();
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::Frames: ready = --s.frames <= 0; break;
      case RoutineWait::Kind::Seconds: ready = time_ + kEps >= s.due; break;
      case RoutineWait::Kind::Until: ready = !w.until || w.until(); break;
    }
    if (!ready) continue;
    s.r.resume();
    if (s.r.error()) {
      try {
        std::rethrow_exception(s.r.error());
      } catch (const std::exception& e) {
        logLine(std::string("routine failed: ") + e.what());
      } catch (...) {
      }
      s.obj = ObjHandle();
      continue;
    }
    if (s.r.done()) {
      s.obj = ObjHandle();
      continue;
    }
    RoutineWait& nw = s.r.wait();
    s.frames = nw.frames;
    s.due = time_ + nw.seconds;
  }
  std::erase_if(routines_, [](auto& s) { return !s->obj; });
}

void Engine::invoke(Behaviour* b, const std::string& op, float delay) {
  invokes_.push_back(std::make_unique<Invoke>(Invoke{b->obj().handle(), b, op, time_ + delay}));
}

void Engine::cancelInvoke(Behaviour* b, const std::string& op) {
  for (auto& i : invokes_)
    if (i->b == b && (op.empty() || i->op == op)) i->obj = ObjHandle();
}

bool Engine::isInvoking(const Behaviour* b, const std::string& op) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](auto& i) { return i->obj && i->b == b && i->op == op; });
}

void Engine::runInvokes() {
  for (size_t k = 0; k < invokes_.size(); ++k) {
    Invoke& i = *invokes_[k];
    GameObject* o = i.obj.get();
    if (!o || i.due > time_ + kEps) continue;
    i.obj = ObjHandle();
    if (!o->activeInHierarchy()) continue;
    if (!Ops::get().call(*i.b, i.op, Arg::none()))
      brokenLink("delayed call of unknown operation " + i.b->kind() + "." + i.op);
  }
  std::erase_if(invokes_, [](auto& i) { return !i->obj; });
}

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
  return c && c->orthographicSize > 0 ? c->orthographicSize : 3.6f;
}

Vec2 Engine::toScreen(const GameObject& o, Vec2 p) const {
  if (o.ui) return {kWidth / 2.0f + p.x, kHeight / 2.0f - p.y};
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {kWidth / 2.0f + (p.x - c.x) * k, kHeight / 2.0f - (p.y - c.y) * k};
}

Vec2 Engine::screenToWorld(Vec2 screen) const {
  float k = (kHeight / 2.0f) / cameraSize();
  Vec2 c = cameraPos();
  return {c.x + (screen.x - kWidth / 2.0f) / k, c.y + (kHeight / 2.0f - screen.y) / k};
}

Vec2 Engine::screenCentre(const GameObject& o) const { return toScreen(o, o.position()); }

Vec2 Engine::areaOf(const GameObject& o) const {
  if (auto* b = o.get<Button>(); b && (b->size.x > 0 || b->size.y > 0)) return b->size;
  if (auto* s = o.get<Slider>()) return s->size;
  if (auto* v = o.get<Visual>()) return v->drawSize();
  if (auto* t = o.get<Text>()) return t->box;
  return {};
}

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
  std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  return out;
}

namespace {
// The object's tap area in its own space: the control's size or the visual's, around its pivot.
bool localArea(const Engine& e, const GameObject& o, Vec2& lo, Vec2& hi) {
  Vec2 area = e.areaOf(o);
  if (area.x <= 0 || area.y <= 0) return false;
  Vec2 pivot{0.5f, 0.5f};
  if (auto* v = o.get<Visual>(); v && !o.get<Button>()) pivot = v->pivot;
  lo = {-area.x * pivot.x, -area.y * pivot.y};
  hi = lo + area;
  return true;
}

bool contains(const Engine& e, const GameObject& o, Vec2 screen) {
  Vec2 lo, hi;
  if (!localArea(e, o, lo, hi)) return false;
  if (o.ui && !ScrollView::shownAt(e, o, screen)) return false;
  Vec2 p = o.ui ? Vec2(screen.x - Engine::kWidth / 2.0f, Engine::kHeight / 2.0f - screen.y) : e.screenToWorld(screen);
  Vec2 local = o.toLocal(p);
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}
}  // namespace

bool Engine::catchesTaps(const GameObject& o) {
  if (o.groupAlpha() <= 0.001f) return false;
  if (o.ui) {
    if (o.get<Button>() || o.get<Slider>()) return true;
    auto* img = o.get<Image>();
    return img && img->enabled && img->raycast;
  }
  // A pickable sprite is a collider: it still catches taps while it is not drawn.
  auto* s = o.get<SpriteRenderer>();
  return s && s->pick;
}

bool Engine::tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const {
  Vec2 lo, hi;
  if (!localArea(*this, o, lo, hi)) return false;
  topLeft = {1e9f, 1e9f};
  bottomRight = {-1e9f, -1e9f};
  for (Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) {
    Vec2 s = toScreen(o, o.toWorld(corner));
    topLeft = {std::min(topLeft.x, s.x), std::min(topLeft.y, s.y)};
    bottomRight = {std::max(bottomRight.x, s.x), std::max(bottomRight.y, s.y)};
  }
  return true;
}

GameObject* Engine::pickAt(Vec2 screen) {
  for (bool ui : {true, false}) {
    std::vector<std::pair<int, GameObject*>> cands;
    int seq = 0;
    auto collect = [&](GameObject& o) {
      ++seq;
      if (o.ui != ui || !catchesTaps(o)) return;
      auto* v = o.get<Visual>();
      cands.push_back({v ? v->order : 0, &o});
    };
    scene_->each(collect, true);
    persistent_->each(collect, true);
    std::stable_sort(cands.begin(), cands.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto it = cands.rbegin(); it != cands.rend(); ++it)
      if (contains(*this, *it->second, screen)) return it->second;
  }
  return nullptr;
}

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

void Engine::setSliderValue(Slider& s, float value) {
  float v = std::clamp(value, std::min(s.minValue, s.maxValue), std::max(s.minValue, s.maxValue));
  if (v == s.value) return;
  s.value = v;
  s.layout();
  for (auto& b : s.onChange) dispatch(b);
}

GameObject* Engine::boundControl(const std::string& op, const std::string* arg, bool* anyBound) {
  GameObject* target = nullptr;
  bool bound = false;
  for (Scene* s : {scene_.get(), persistent_.get()})
    s->each(
        [&](GameObject& o) {
          auto* b = o.get<Button>();
          if (target || !b || !b->bound(op, arg)) return;
          bound = true;
          if (b->interactable && o.activeInHierarchy() && o.groupAlpha() > 0.001f) target = &o;
        },
        false);
  if (anyBound) *anyBound = bound;
  return target;
}

GameObject* Engine::tapTarget(Vec2 screen) {
  GameObject* hit = pickAt(screen);
  if (!hit || !hit->ui) return hit;
  for (GameObject* o = hit; o; o = o->parent())
    if (o->get<Button>() || o->get<Slider>()) return o;
  return hit;
}

namespace {
// A world tap goes to the behaviours of the picked sprite's object, or of the nearest object above
// it that has any (a pad's sprite is a child of its site).
GameObject* tapOwner(GameObject* hit) {
  while (hit && hit->behaviours().empty()) hit = hit->parent();
  return hit;
}

void setHeld(GameObject* o, bool on) {
  if (auto* b = o ? o->get<Button>() : nullptr) b->held = on;
}
}  // namespace

// A control acts when the press is let go over it, so a player can slide off to change their mind.
Engine::InputEntry::InputEntry(Engine& e, InputEvent::Kind kind, Vec2 at, const std::string& key) : e_(e) {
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

void Engine::pointerDown(Vec2 screen) {
  InputEntry entry(*this, InputEvent::Kind::Down, screen);
  setHeld(held_.get(), false);
  held_ = worldHeld_ = {};
  scroll_->press(*this, screen);
  GameObject* hit = tapTarget(screen);
  if (!hit) return;
  if (!hit->ui) {
    if (GameObject* owner = tapOwner(hit)) worldHeld_ = owner->handle();
    return;
  }
  if (auto* btn = hit->get<Button>()) {
    if (!btn->interactable) return;
    held_ = hit->handle();
    btn->held = true;
    return;
  }
  if (auto* s = hit->get<Slider>(); s && s->interactable) {
    dragging_ = s;
    pointerMove(screen);
  }
}

GameObject* Engine::heldControl() const {
  GameObject* o = held_.get();
  auto* b = o ? o->get<Button>() : nullptr;
  return b && b->held ? o : nullptr;
}

void Engine::release(GameObject& control) {
  auto* btn = control.get<Button>();
  if (!btn->sound.empty())
    if (auto* a = control.get<AudioPlayer>()) a->play();
  auto bindings = btn->bindings;  // an operation may switch or rebuild the scene's controls
  for (auto& b : bindings) dispatch(b);
}

void Engine::pointerUp(Vec2 screen) {
  InputEntry entry(*this, InputEvent::Kind::Up, screen);
  if (!dragging_.get() && scroll_->release(*this, screen)) {
    setHeld(held_.get(), false);
    held_ = worldHeld_ = {};
    return;
  }
  dragging_ = {};
  GameObject* held = std::exchange(held_, {}).get();
  GameObject* world = std::exchange(worldHeld_, {}).get();
  if (held) {
    setHeld(held, false);
    auto* btn = held->get<Button>();
    if (btn && btn->interactable && held->activeInHierarchy() && tapTarget(screen) == held) release(*held);
    return;
  }
  GameObject* hit = world ? tapTarget(screen) : nullptr;
  if (!hit || hit->ui || tapOwner(hit) != world) return;
  for (auto* b : world->behaviours())
    if (b->enabled) b->onTap();
}

// A press that turns into a scroll is no longer a tap of what it began on.
void Engine::pointerMove(Vec2 screen) {
  // A move matters only to a held control, a slider or a press a scroll view may take, so only
  // then is it recorded.
  if (!held_.get() && !dragging_.get() && !scroll_->pressed()) return;
  InputEntry entry(*this, InputEvent::Kind::Move, screen);
  if (!dragging_.get() && scroll_->move(*this, screen)) {
    setHeld(held_.get(), false);
    held_ = worldHeld_ = {};
    return;
  }
  if (GameObject* held = held_.get()) setHeld(held, tapTarget(screen) == held);
  Slider* s = dragging_.get();
  if (!s) return;
  GameObject& o = s->obj();
  if (!o.activeInHierarchy()) {
    dragging_ = {};
    return;
  }
  Vec2 p = {screen.x - kWidth / 2.0f, kHeight / 2.0f - screen.y};
  setSliderValue(*s, s->valueAt(o.toLocal(p).x));
}

void Engine::wheel(Vec2 screen, float steps) { ScrollDrag::wheel(*this, screen, steps); }

bool Engine::grabFrame(const Component* stopAt, RgbaImage& out, std::string& error) {
  if (!grab_) grab_ = std::make_unique<FrameGrab>();
  return grab_->grab(*this, stopAt, out, error);
}

bool Engine::back() {
  InputEntry entry(*this, InputEvent::Kind::Back);
  // What lies over every scene (an advertisement) answers first.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (Behaviour* b : s->behaviours(true))
      if (b->started_ && b->enabled && b->onBack()) return true;
  for (const std::string& op : backOps())
    if (pressControl(op)) return true;
  return false;
}

bool Engine::reachable(GameObject& o) {
  auto* b = o.get<Button>();
  if (!b || !b->interactable || !o.activeInHierarchy() || o.groupAlpha() <= 0.001f) return false;
  Vec2 p = screenCentre(o);
  if (p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight) return false;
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
  if (target) tap(screenCentre(*target));
  return target != nullptr;
}

bool Engine::confirm() {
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
