/*
 * Keeps stretched copies of sprite parts, keyed by sprite, revision, source part and target size,
 * and makes one only when the same key is asked for in two frames running. The get method stamps
 * entries with the current frame, and endFrame drops the unstamped ones and moves the count on. It
 * must therefore run once a frame, after that frame's calls to get.
 */
#include "platform/render/StretchCache.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/render/AtlasPage.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteLibrary.h"

namespace dl {

namespace {
// The whole picture is kept when one side would pass this, as SDL would make it anyway.
constexpr int kLargestSide = 4096;
}  // namespace

StretchCache::StretchCache(SDL_Renderer* r, uint32_t format) : r_(r), format_(format) {}

StretchCache::~StretchCache() {
  for (auto& [k, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

SDL_Texture* StretchCache::get(const std::string& sprite, const TexRegion& from, int sx, int sy, int sw, int sh, int w,
                               int h) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || w > kLargestSide || h > kLargestSide) return nullptr;
  Key key{sprite, Engine::get().sprites().revision(sprite), sx, sy, sw, sh, w, h};
  auto [it, fresh] = entries_.try_emplace(key);
  Entry& e = it->second;
  // Asked for in frame 5, a new key gives null; in frame 6 its stamp 5 equals 6 - 1 and the
  // picture is made. The test of fresh matters in frame 1, where a new entry's stamp of 0 would
  // pass for the frame before.
  const bool seenLastFrame = !fresh && e.used == frame_ - 1;
  e.used = frame_;
  if (!e.tex && seenLastFrame) e.tex = make(sprite, from, sx, sy, sw, sh, w, h);
  return e.tex;
}

void StretchCache::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used >= frame_) {
      ++it;
      continue;
    }
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    it = entries_.erase(it);
  }
  ++frame_;
}

// The source is laid out as on its page, border and all, because the stretch reads the pixels
// next to the part it stretches.
SDL_Texture* StretchCache::make(const std::string& sprite, const TexRegion& from, int sx, int sy, int sw, int sh, int w,
                                int h) {
  const RgbaImage* img = Engine::get().sprites().find(sprite);
  // A region of another size describes a different picture, and its source part could not be
  // trusted to fit this one.
  if (!img || img->w != from.w || img->h != from.h) return nullptr;
  const int pad = from.shared ? SpriteAtlas::kPad : 0;
  RgbaImage laid = pad ? AtlasPage::bordered(*img, pad) : *img;
  SDL_Surface* rgba =
      SDL_CreateRGBSurfaceWithFormatFrom(laid.px.data(), laid.w, laid.h, 32, laid.w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!rgba) return nullptr;
  SDL_Surface* src = SDL_ConvertSurfaceFormat(rgba, format_, 0);
  // The converted surface has pixels of its own, while this one only borrows those of laid.
  SDL_FreeSurface(rgba);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
  SDL_Texture* tex = nullptr;
  if (src && out) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    // The part is counted from the picture's corner, which lies pad pixels inside the laid-out
    // copy.
    SDL_Rect part{sx + pad, sy + pad, sw, sh};
    if (SDL_SoftStretchLinear(src, &part, out, nullptr) == 0) {
      tex = SDL_CreateTexture(r_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
      if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(tex, nullptr, out->pixels, out->pitch);
      }
    }
  }
  if (src) SDL_FreeSurface(src);
  if (out) SDL_FreeSurface(out);
  return tex;
}

}  // namespace dl
