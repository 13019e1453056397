/*
 * Steps the engine without a window and takes pictures of it in memory. frame() only ticks, by a
 * fixed 1/60 s, and draws nothing. A shot draws the engine's present state with a software
 * renderer onto a surface and writes that as PNG; the renderer is made at the first shot and kept
 * for later ones.
 */
#include "platform/host/HeadlessHost.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/core/Engine.h"
#include "platform/render/Fonts.h"
#include "platform/render/SdlRenderer.h"
#include "platform/script/FrameTimes.h"

namespace dl {

Screenshotter::Screenshotter() {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, Engine::kWidth, Engine::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  // Each step needs the one before it, so a failure of either leaves draw_ null, which save()
  // reports.
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_) draw_ = std::make_unique<SdlRenderer>(renderer_);
}

Screenshotter::~Screenshotter() {
  // Undone in the reverse order of making: draw_ was made from the renderer, and the renderer from
  // the surface.
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Screenshotter::save(Engine& e, const std::string& path, std::string& error, FrameTimes* times) {
  if (!Fonts::available(error)) return false;
  if (!draw_) {
    error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return false;
  }
  draw_->draw(e);
  SDL_RenderPresent(renderer_);
  if (times) times->shown();
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

HeadlessHost::HeadlessHost(Engine& e) : e_(e) {}
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::frame() {
  if (times_) times_->begin();
  e_.tick(1.0f / 60.0f);
  if (times_) times_->ticked();
  if (times_) times_->end(e_.frameCount(), e_.sceneId());
}

bool HeadlessHost::closed() const { return e_.quitting(); }

bool HeadlessHost::shot(const std::string& path, std::string& error) {
  if (!shots_) shots_ = std::make_unique<Screenshotter>();
  return shots_->save(e_, path, error, times_);
}

}  // namespace dl
