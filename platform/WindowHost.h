#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Script.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace dl {

class Engine;
class SdlRenderer;

// The real window: 1280x720 logical, letterboxed into whatever size the window has.
class WindowHost : public ScriptHost {
 public:
  explicit WindowHost(Engine& e);
  ~WindowHost() override;
  // Opens the window; false with a one-line reason when no display or font is there.
  bool open(bool fullscreen, std::string& error);
  void frame() override;
  bool shot(const std::string& path, std::string& error) override;
  bool closed() const override { return closed_; }
  void send(Input in, float x, float y) override;
  // Plays until the window closes.
  void loop();

 private:
  void handle(const SDL_Event& ev);
  void toggleFullscreen();
  void pace();

  Engine& e_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  bool closed_ = false;
  bool mouseHeld_ = false;
  uint64_t nextFrame_ = 0;
};

}  // namespace dl
