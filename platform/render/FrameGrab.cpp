/*
 * Owns a software-rendered surface of the engine's size, has an SdlRenderer draw the scene into it
 * up to a given component, and copies the pixels out as tightly packed RGBA. If the surface or its
 * renderer cannot be made, draw_ stays null and grab fails.
 */
#include "platform/render/FrameGrab.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/render/Fonts.h"
#include "platform/render/Raster.h"
#include "platform/render/SdlRenderer.h"

namespace dl {

FrameGrab::FrameGrab() {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, Engine::kWidth, Engine::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_) draw_ = std::make_unique<SdlRenderer>(renderer_);
}

FrameGrab::~FrameGrab() {
  // Torn down in reverse order of creation, since each object works on the next.
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool FrameGrab::prepare(Engine& e, std::chrono::steady_clock::time_point until) {
  // With no renderer there is nothing to prepare, which counts as done.
  return !draw_ || draw_->prepare(e, until);
}

bool FrameGrab::grab(Engine& e, const Component* stopAt, RgbaImage& out, std::string& error) {
  if (!Fonts::available(error)) return false;
  if (!draw_) {
    error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return false;
  }
  draw_->draw(e, stopAt);
  // Flushes draw commands SDL may still have queued before the surface is read.
  SDL_RenderPresent(renderer_);
  out.w = surface_->w;
  out.h = surface_->h;
  out.px.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
  const size_t row = static_cast<size_t>(out.w) * 4;
  // Row by row, because the surface's pitch can exceed width times 4.
  for (int y = 0; y < out.h; ++y)
    std::memcpy(out.px.data() + static_cast<size_t>(y) * row,
                static_cast<const uint8_t*>(surface_->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch),
                row);
  // What was cleared to the camera's colour is opaque; the surface's alpha says nothing more.
  for (size_t i = 3; i < out.px.size(); i += 4) out.px[i] = 255;
  return true;
}

}  // namespace dl
