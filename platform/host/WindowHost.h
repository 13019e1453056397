#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/script/Script.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace dl {

class Engine;
class SdlRenderer;
class SpritesAhead;
class TexturesAhead;

// The real window: 1280x720 logical, letterboxed into whatever size the window has. It opens
// where, as large and as full as it was left (kept in the save) unless told otherwise.
class WindowHost : public ScriptHost {
 public:
  explicit WindowHost(Engine& e);
  ~WindowHost() override;
  // Opens the window, fullscreen or not as asked, else as last time; false with a one-line
  // reason when no display or font is there.
  bool open(std::optional<bool> fullscreen, std::string& error);
  void frame() override;
  bool shot(const std::string& path, std::string& error) override;
  bool closed() const override;
  void send(Input in, float x, float y, const std::string& key = "") override;
  std::string window() const override;
  // Plays until the window closes.
  void loop() override;
  // While a replay plays, the player's own taps and keys do nothing; closing the window still works.
  void lockInput(bool locked) { locked_ = locked; }

 private:
  void handle(const SDL_Event& ev);
  void toggleFullscreen();
  void pace();
  void prepareGrab();
  // The sprite the window shows as its icon: the game's logo, as on its menu icons.
  static constexpr const char* kIconSprite = "logo_mark";
  void setIcon();
  bool fullscreen() const;
  // The windowed place and size, followed while not fullscreen; written to the save on close.
  void trackWindowed();
  void saveState();
  struct Rect {
    int x = -1, y = -1, w = 0, h = 0;
  };
  Rect savedRect() const;

  Engine& e_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  std::unique_ptr<SpritesAhead> ahead_;
  std::unique_ptr<TexturesAhead> textures_;
  const void* grabReady_ = nullptr;  // the scene whose backdrop grab has its textures made
  int putOff_ = 0;                   // frames in a row that left the work ahead to the next
  bool closed_ = false;
  bool mouseHeld_ = false;
  bool locked_ = false;
  Rect windowed_;
  uint64_t nextFrame_ = 0;
};

}  // namespace dl
