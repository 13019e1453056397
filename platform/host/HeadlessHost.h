#pragma once
#include <memory>

#include "platform/script/Script.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace dl {

class Engine;
class FrameTimes;
class SdlRenderer;

// Draws a frame into an offscreen surface with SDL's software renderer and saves it as PNG.
class Screenshotter {
 public:
  Screenshotter();
  ~Screenshotter();
  // `times`, when given, hears of the frame once drawn, before the file is written.
  bool save(Engine& e, const std::string& path, std::string& error, FrameTimes* times = nullptr);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
};

// No window and no sound device: every frame is 1/60 s of game time, as fast as it computes.
class HeadlessHost : public ScriptHost {
 public:
  explicit HeadlessHost(Engine& e);
  ~HeadlessHost() override;
  void frame() override;
  bool shot(const std::string& path, std::string& error) override;
  bool closed() const override;

 private:
  Engine& e_;
  std::unique_ptr<Screenshotter> shots_;
};

}  // namespace dl
