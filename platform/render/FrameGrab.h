#pragma once
#include <chrono>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace dl {

class Component;
class Engine;
class SdlRenderer;
struct RgbaImage;

// Draws the scene into an offscreen surface with SDL's software renderer and reads it back: the
// same picture in a window and headless. It stops before a given component in draw order, so
// a backdrop can take what lies beneath it without itself and what covers it.
class FrameGrab {
 public:
  FrameGrab();
  ~FrameGrab();
  bool grab(Engine& e, const Component* stopAt, RgbaImage& out, std::string& error);
  // Makes the textures a grab of the current scene would make first, until `until`.
  bool prepare(Engine& e, std::chrono::steady_clock::time_point until);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
};

}  // namespace dl
