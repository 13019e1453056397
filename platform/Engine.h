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

#include "platform/Arg.h"
#include "platform/GameObject.h"
#include "platform/InputEvent.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Routine.h"

namespace dl {

class AudioOut;
class Behaviour;
class FrameGrab;
class PointerInput;
struct RgbaImage;
class Button;
class Component;
class GameObject;
class MainThreadQueue;
class PrefsStore;
class Scene;
class SceneBuilder;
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

  explicit Engine(const EngineConfig& cfg);
  ~Engine();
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
  std::shared_ptr<AsyncLoad> loadSceneAsync(int id);
  void loadSceneNow(int id);  // before the first frame
  bool sceneExists(int id) const;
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
  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp(Vec2 screen);
  void tap(Vec2 screen) {
    pointerDown(screen);
    pointerUp(screen);
  }
  // Wheel notches over a point, up positive; they turn the scroll view there.
  void wheel(Vec2 screen, float steps);
  // The button pressed and not yet let go while the pointer is over it, or null.
  GameObject* heldControl() const;
  // The back gesture goes to the first running behaviour of the scene that answers it; when none
  // does, to the screen's own way back (a control bound to one of `backOps`).
  bool back();
  static void setBackOps(std::vector<std::string> ops) { backOps() = std::move(ops); }
  // Taps the first control bound to `op` (and `arg`, in a script's form) that a tap at its centre
  // would reach: shown, enabled and not covered. False when there is none.
  bool pressControl(const std::string& op, const std::string* arg = nullptr);
  // Taps the focused button of the dialogue that shows, if any.
  bool confirm();
  // Recording and replay: the observer sees each input as it enters (one that an input gives on
  // its way, as a back key that taps a control, is part of it), each script command that changes
  // the game outside the inputs (noteCommand), and the states the game marks (checkpoint).
  void setInputObserver(InputObserver* o) { observer_ = o; }
  bool observed() const { return observer_ != nullptr; }
  void noteCommand(const std::string& line);
  void checkpoint(const std::string& state);
  // Gives a recorded input again through its entry point.
  void replay(const InputEvent& in);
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
  // Asks the host to end the game after this frame.
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }
  // What a tap at the point would reach (the object with the control or sprite), or null.
  GameObject* pickAt(Vec2 screen);
  // The object whose control a tap at the point reaches: a canvas hit passes up to the nearest
  // button or slider above it, as a tap on a button's label presses the button.
  GameObject* tapTarget(Vec2 screen);
  // The first visible, enabled control of the current scene bound to `op` (and `arg` when given);
  // `anyBound` tells whether some control is bound at all, hidden or not.
  GameObject* boundControl(const std::string& op, const std::string* arg, bool* anyBound = nullptr);
  bool dispatch(const Binding& b);
  void setSliderValue(Slider& s, float value);
  Vec2 toScreen(const GameObject& o, Vec2 worldOrUi) const;
  // The world point seen at a logical screen point.
  Vec2 screenToWorld(Vec2 screen) const;
  Vec2 screenCentre(const GameObject& o) const;
  Vec2 areaOf(const GameObject& o) const;
  // Whether a tap on the object stops there: a control, an image that catches taps, a pickable
  // sprite; never one faded out.
  static bool catchesTaps(const GameObject& o);
  // The screen box (top left, bottom right) that a tap must land in to reach the object.
  bool tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const;

  std::vector<DrawItem> drawList(bool ui);
  // The frame as it would be drawn now, everything before `stopAt` in draw order (all of it when
  // null), in logical pixels: the picture a backdrop blurs.
  bool grabFrame(const Component* stopAt, RgbaImage& out, std::string& error);
  // Makes ahead, until `until`, what the first grab of the current scene would make itself;
  // true once that is done.
  bool prepareGrab(std::chrono::steady_clock::time_point until);
  // The scene being loaded in the background, -1 when none is.
  int loadingScene() const { return async_ && !async_->done ? async_->scene : -1; }
  Vec2 cameraPos() const;
  float cameraSize() const;

  // Libraries and services.
  Random& random() { return random_; }
  PrefsStore& prefs() { return *prefs_; }
  SpriteLibrary& sprites() { return *sprites_; }
  SoundLibrary& sounds() { return *sounds_; }
  AudioOut& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioOut> out);
  MainThreadQueue& mainQueue() { return *queue_; }
  // The outside services of this engine: offline ones on its own queue until others are installed.
  Services& services() { return *services_; }
  // The one object of type T that belongs to this engine, made on first use (from the engine when
  // T takes one) and destroyed with it, after its scenes and before its services: how the layers
  // above keep their per-run state (the game's context) without statics that outlive the engine.
  template <class T>
  T& part();
  const Settings& settings() const { return *settings_; }
  const Clip* clip(const std::string& name) const;
  Vec2 spriteSize(const std::string& sprite);
  const EngineConfig& config() const { return cfg_; }

  // A name in the data, or a call by name, that leads nowhere: logged once as a warning, and
  // kept so that tests fail on it.
  void brokenLink(const std::string& line);
  const std::vector<std::string>& brokenLinks() const { return brokenLinks_; }
  bool headless() const { return cfg_.headless; }

 private:
  void runBehaviours();
  void stepComponents(float dt);
  void stepAsyncLoad();
  void swapTo(std::unique_ptr<SceneBuilder> builder);
  void loadClips();
  bool reachable(GameObject& control);
  static std::vector<std::string>& backOps();
  static std::vector<std::function<void(Scene&)>>& sceneHooks();
  static std::vector<std::function<void(Engine&)>>& startChecks();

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
  std::unique_ptr<Services> services_;
  std::vector<Slot> parts_;
  std::unique_ptr<Scene> scene_, persistent_;
  std::unique_ptr<SpriteLibrary> sprites_;
  std::unique_ptr<SoundLibrary> sounds_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AudioOut> audio_;
  std::unique_ptr<Settings> settings_;
  std::map<std::string, Clip> clips_;
  Random random_;
  double time_ = 0;
  float dt_ = 1.0f / 60;
  long frame_ = 0;
  int sceneFrames_ = 0;
  int targetFps_ = 60;
  bool quit_ = false;
  int directLoad_ = -1;
  std::shared_ptr<AsyncLoad> async_;
  std::unique_ptr<SceneBuilder> asyncBuilder_;
  std::unique_ptr<Timers> timers_;
  std::vector<Behaviour*> frameBehaviours_;
  bool runningBehaviours_ = false;
  std::unique_ptr<PointerInput> pointer_;
  std::unique_ptr<FrameGrab> grab_;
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
