#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/GameObject.h"
#include "platform/core/InputEvent.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

namespace dl {

class AudioOut;
class Behaviour;
struct RgbaImage;
class Component;
class GameObject;
class MainThreadQueue;
class PrefsStore;
class Scene;
class Settings;
class Slider;
class SoundLibrary;
class SpriteLibrary;
class Timers;
struct Binding;
struct Services;

// The handle of a background scene load: its progress runs from 0 to 1.
struct AsyncLoad {
  int scene = -1;
  float progress = 0;
  bool done = false;
  std::string error;  // why the scene could not be built; empty when it was
};

// One thing to draw, in draw order.
struct DrawItem {
  GameObject* obj;
  Component* comp;
  int order;
  int seq;
};

struct EngineConfig {
  std::string assetsDir;
  std::string dataDir;  // empty: the store lives in memory only (tests)
  uint32_t seed = 1;
  bool headless = true;
};

// The engine: scenes, the frame step, timers, input picking, and the libraries every scene uses.
// Core holds what the objects and behaviours need; what lives in the rooms above (the libraries,
// the pointer and picking, the frame grab, the scene builder) comes from the full engine
// (platform/host/FullEngine.h), which every program and test makes.
class Engine {
 public:
  static constexpr float kPixelsPerUnit = 100;
  static constexpr int kWidth = 1280, kHeight = 720;
#ifdef __ANDROID__
  static constexpr bool kDesktop = false;
#else
  static constexpr bool kDesktop = true;
#endif

  struct Clip {
    float fps = 8;
    std::vector<std::string> frames;
  };

  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // The running engine: the one current-instance pointer of the process, for what the scene system
  // runs without a caller to hand it in (behaviours' steps and destructors, timers, key handlers).
  // Set by the constructor and cleared by the destructor, so it never outlives its engine.
  static Engine& get();
  static bool alive();

  // Scenes.
  Scene& scene() { return *scene_; }
  Scene& persistent() { return *persistent_; }
  int sceneId() const;
  int sceneFrames() const { return sceneFrames_; }
  void loadScene(int id);  // at the end of this frame
  virtual std::shared_ptr<AsyncLoad> loadSceneAsync(int id) = 0;
  virtual void loadSceneNow(int id) = 0;  // before the first frame
  virtual bool sceneExists(int id) const = 0;
  void dontDestroyOnLoad(GameObject* root);
  // Runs on every scene as it comes in, before its behaviours start (process-wide, like the
  // registry of operations).
  static void addSceneHook(std::function<void(Scene&)> hook) { sceneHooks().push_back(std::move(hook)); }
  // Runs as each engine starts, for the game's tables that name things by text: what leads
  // nowhere it reports through brokenLink (process-wide, like the scene hooks).
  static void addStartCheck(std::function<void(Engine&)> check) { startChecks().push_back(std::move(check)); }

  // The frame step.
  void tick(float dt);
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  long frameCount() const { return frame_; }
  void setTargetFrameRate(int fps) { targetFps_ = fps; }
  // Runs at the end of every frame step, after the behaviours and timers.
  void addFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }
  int targetFrameRate() const { return targetFps_; }
  // Runs once for every scene, at the end of its first frame step, when its behaviours have set
  // their widgets up and before it is first drawn; for every engine of the process.
  static void addSceneReadyHook(std::function<void(Scene&)> hook);

  // Timers that behaviours start.
  void invoke(Behaviour* b, const std::string& op, float delay);
  void cancelInvoke(Behaviour* b, const std::string& op);
  bool isInvoking(const Behaviour* b, const std::string& op) const;
  void startRoutine(Behaviour* b, Routine r);
  void stopRoutines(Behaviour* b);

  // Input: points in logical screen pixels, origin top left.
  virtual void pointerDown(Vec2 screen) = 0;
  virtual void pointerMove(Vec2 screen) = 0;
  virtual void pointerUp(Vec2 screen) = 0;
  void tap(Vec2 screen) {
    pointerDown(screen);
    pointerUp(screen);
  }
  // Wheel notches over a point, up positive; they turn the scroll view there.
  virtual void wheel(Vec2 screen, float steps) = 0;
  // The button pressed and not yet let go while the pointer is over it, or null.
  virtual GameObject* heldControl() const = 0;
  // The world object a press holds while the pointer is still over it, or the one a mouse hovers
  // over with nothing pressed; null otherwise.
  virtual GameObject* pointedWorld() const = 0;
  // The back gesture goes to the first running behaviour of the scene that answers it; when none
  // does, to the screen's own way back (a control bound to one of `backOps`).
  bool back();
  static void setBackOps(std::vector<std::string> ops) { backOps() = std::move(ops); }
  // Taps the first control bound to `op` (and `arg`, in a script's form) that a tap at its centre
  // would reach: shown, enabled and not covered. False when there is none.
  virtual bool pressControl(const std::string& op, const std::string* arg = nullptr) = 0;
  // Taps the focused button of the dialogue that shows, if any.
  virtual bool confirm() = 0;
  // Recording and replay: the observer sees each input as it enters (one that an input gives on
  // its way, as a back key that taps a control, is part of it), each script command that changes
  // the game outside the inputs (noteCommand), and the states the game marks (checkpoint).
  void setInputObserver(InputObserver* o) { observer_ = o; }
  bool observed() const { return observer_ != nullptr; }
  void noteCommand(const std::string& line);
  void checkpoint(const std::string& state);
  // Gives a recorded input again through its entry point.
  virtual void replay(const InputEvent& in) = 0;
  // Marks the span of one input at an entry point: it is noted when it is the outermost.
  class InputEntry {
   public:
    InputEntry(Engine& e, InputEvent::Kind kind, Vec2 at = {}, const std::string& key = {});
    ~InputEntry() { --e_.inputDepth_; }
    InputEntry(const InputEntry&) = delete;
    InputEntry& operator=(const InputEntry&) = delete;

   private:
    Engine& e_;
  };
  // Asks the host to end the game after this frame, the program with `status`.
  void quit(int status = 0) { quit_ = true, quitStatus_ = status; }
  bool quitting() const { return quit_; }
  int quitStatus() const { return quitStatus_; }
  // What a tap at the point would reach (the object with the control or sprite), or null.
  virtual GameObject* pickAt(Vec2 screen) = 0;
  // The object whose control a tap at the point reaches: a canvas hit passes up to the nearest
  // button or slider above it, as a tap on a button's label presses the button.
  virtual GameObject* tapTarget(Vec2 screen) = 0;
  // The first visible, enabled control of the current scene bound to `op` (and `arg` when given);
  // `anyBound` tells whether some control is bound at all, hidden or not.
  virtual GameObject* boundControl(const std::string& op, const std::string* arg, bool* anyBound = nullptr) = 0;
  bool dispatch(const Binding& b);
  virtual void setSliderValue(Slider& s, float value) = 0;
  Vec2 toScreen(const GameObject& o, Vec2 worldOrUi) const;
  // The world point seen at a logical screen point.
  Vec2 screenToWorld(Vec2 screen) const;
  Vec2 screenCentre(const GameObject& o) const;
  virtual Vec2 areaOf(const GameObject& o) const = 0;
  // The screen box (top left, bottom right) that a tap must land in to reach the object (whether
  // a tap stops there at all: Picking::catchesTaps).
  virtual bool tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const = 0;

  std::vector<DrawItem> drawList(bool ui);
  // The frame as it would be drawn now, everything before `stopAt` in draw order (all of it when
  // null), in logical pixels: the picture a backdrop blurs.
  virtual bool grabFrame(const Component* stopAt, RgbaImage& out, std::string& error) = 0;
  // Makes ahead, until `until`, what the first grab of the current scene would make itself;
  // true once that is done.
  virtual bool prepareGrab(std::chrono::steady_clock::time_point until) = 0;
  // The scene being loaded in the background, -1 when none is.
  int loadingScene() const { return async_ && !async_->done ? async_->scene : -1; }
  Vec2 cameraPos() const;
  float cameraSize() const;

  // Libraries and services.
  Random& random() { return random_; }
  virtual PrefsStore& prefs() = 0;
  virtual SpriteLibrary& sprites() = 0;
  virtual SoundLibrary& sounds() = 0;
  virtual AudioOut& audio() = 0;
  virtual void setAudio(std::unique_ptr<AudioOut> out) = 0;
  MainThreadQueue& mainQueue() { return *queue_; }
  // The outside services of this engine: offline ones on its own queue until others are installed.
  virtual Services& services() = 0;
  // The one object of type T that belongs to this engine, made on first use (from the engine when
  // T takes one) and destroyed with it, after its scenes and before its services: how the layers
  // above keep their per-run state (the game's context) without statics that outlive the engine.
  template <class T>
  T& part();
  const Settings& settings() const { return *settings_; }
  const Clip* clip(const std::string& name) const;
  virtual Vec2 spriteSize(const std::string& sprite) = 0;
  const EngineConfig& config() const { return cfg_; }

  // A name in the data, or a call by name, that leads nowhere: logged once as a warning, and
  // kept so that tests fail on it.
  void brokenLink(const std::string& line);
  const std::vector<std::string>& brokenLinks() const { return brokenLinks_; }
  bool headless() const { return cfg_.headless; }

 protected:
  // The full engine makes the rest, in this order: settings, clips, then the start checks.
  explicit Engine(const EngineConfig& cfg);
  void loadSettings();
  void loadClips();
  void runStartChecks();
  // What the frame step leaves to the full engine: the store's retries after the frame hooks, and
  // the scene loads at its end.
  virtual void afterFrameHooks() = 0;
  virtual void stepLoads() = 0;
  // The scenes go while behaviours still see a live engine; then the engine is no longer current.
  void closeScenes();
  // The engine's parts go after its scenes and before its services.
  void destroyParts();
  void retire();
  static std::vector<std::function<void(Scene&)>>& sceneHooks();

  struct Part {
    virtual ~Part() = default;
  };
  template <class T>
  struct PartOf : Part {
    template <class... A>
    explicit PartOf(A&... a) : value(a...) {}
    T value;
  };
  struct Slot {
    const std::type_info* type;
    std::unique_ptr<Part> part;
  };

  EngineConfig cfg_;
  // First made, last gone: the services post to the queue, and the parts use both.
  std::unique_ptr<MainThreadQueue> queue_;
  std::vector<Slot> parts_;
  std::unique_ptr<Scene> scene_, persistent_;
  int sceneFrames_ = 0;
  int directLoad_ = -1;
  std::shared_ptr<AsyncLoad> async_;
  std::unique_ptr<Timers> timers_;

 private:
  void runBehaviours();
  void stepComponents(float dt);
  static std::vector<std::string>& backOps();
  static std::vector<std::function<void(Engine&)>>& startChecks();

  std::unique_ptr<Settings> settings_;
  std::map<std::string, Clip> clips_;
  Random random_;
  double time_ = 0;
  float dt_ = 1.0f / 60;
  long frame_ = 0;
  int targetFps_ = 60;
  bool quit_ = false;
  int quitStatus_ = 0;
  std::vector<Behaviour*> frameBehaviours_;
  bool runningBehaviours_ = false;
  std::vector<std::function<void()>> hooks_;
  InputObserver* observer_ = nullptr;
  bool inTick_ = false;
  int inputDepth_ = 0;
  std::vector<std::string> brokenLinks_;
};

template <class T>
T& Engine::part() {
  for (Slot& s : parts_)
    if (*s.type == typeid(T)) return static_cast<PartOf<T>*>(s.part.get())->value;
  std::unique_ptr<PartOf<T>> made;
  if constexpr (std::is_constructible_v<T, Engine&>) made = std::make_unique<PartOf<T>>(*this);
  else made = std::make_unique<PartOf<T>>();
  T& value = made->value;
  parts_.push_back({&typeid(T), std::move(made)});
  return value;
}

}  // namespace dl
