#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace dl {

class FrameGrab;
class PointerInput;
class SceneBuilder;

// The engine with every room's part: the sprite and sound libraries, the store and the sound
// output it owns, the pointer, picking and controls of the ui room, the frame grab of the render
// room, and the scene builder it loads scenes with. Programs and tests make this one; the code of
// the rooms below sees it as the Engine of core.
class FullEngine final : public Engine {
 public:
  explicit FullEngine(const EngineConfig& cfg);
  ~FullEngine() override;

  std::shared_ptr<AsyncLoad> loadSceneAsync(int id) override;
  void loadSceneNow(int id) override;
  bool sceneExists(int id) const override;

  void pointerDown(Vec2 screen) override;
  void pointerMove(Vec2 screen) override;
  void pointerUp(Vec2 screen) override;
  void wheel(Vec2 screen, float steps) override;
  GameObject* heldControl() const override;
  GameObject* pointedWorld() const override;
  bool pressControl(const std::string& op, const std::string* arg = nullptr) override;
  bool confirm() override;
  void replay(const InputEvent& in) override;
  GameObject* pickAt(Vec2 screen) override;
  GameObject* tapTarget(Vec2 screen) override;
  GameObject* boundControl(const std::string& op, const std::string* arg, bool* anyBound = nullptr) override;
  void setSliderValue(Slider& s, float value) override;
  Vec2 areaOf(const GameObject& o) const override;
  bool tapBox(const GameObject& o, Vec2& topLeft, Vec2& bottomRight) const override;

  bool grabFrame(const Component* stopAt, RgbaImage& out, std::string& error) override;
  bool prepareGrab(std::chrono::steady_clock::time_point until) override;

  PrefsStore& prefs() override { return *prefs_; }
  SpriteLibrary& sprites() override { return *sprites_; }
  SoundLibrary& sounds() override { return *sounds_; }
  AudioOut& audio() override { return *audio_; }
  void setAudio(std::unique_ptr<AudioOut> out) override;
  Vec2 spriteSize(const std::string& sprite) override;
  Services& services() override { return *services_; }

 private:
  void afterFrameHooks() override;
  void stepLoads() override;
  void stepAsyncLoad();
  void swapTo(std::unique_ptr<SceneBuilder> builder);
  bool reachable(GameObject& control);

  std::unique_ptr<Services> services_;
  std::unique_ptr<SpriteLibrary> sprites_;
  std::unique_ptr<SoundLibrary> sounds_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AudioOut> audio_;
  std::unique_ptr<SceneBuilder> asyncBuilder_;
  std::unique_ptr<PointerInput> pointer_;
  std::unique_ptr<FrameGrab> grab_;
};

}  // namespace dl
