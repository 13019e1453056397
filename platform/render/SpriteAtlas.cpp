/*
 * Turns the library's pictures into textures on demand and remembers by name where each one sits.
 * The find method compares the library's revision with the stored one, and a difference leads to
 * upload, which rewrites in place, takes room on a page or uses a texture of the picture's own.
 * The collect method moves the textures of departed pictures to spares_, where texture looks
 * before it creates one. The atlas must be destroyed before its renderer.
 */
#include "platform/render/SpriteAtlas.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/render/SpriteLibrary.h"

namespace dl {

namespace {
// The format the renderer gives a texture made from an RGBA picture: pages take the same, so a
// sprite is blended by the same code from a page as from a texture of its own.
uint32_t textureFormatOf(SDL_Renderer* r) {
  uint32_t px = 0;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(&px, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
  uint32_t fmt = SDL_PIXELFORMAT_RGBA32;
  if (s) {
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
      SDL_QueryTexture(t, &fmt, nullptr, nullptr, nullptr);
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
  }
  return fmt;
}
}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* r, bool pages) : r_(r), usePages_(pages), format_(textureFormatOf(r)) {}

SpriteAtlas::~SpriteAtlas() {
  // A region on a page is skipped, since its texture belongs to the page and is destroyed once,
  // with pages_.
  for (auto& [name, e] : entries_)
    if (e.own && e.region.tex) SDL_DestroyTexture(e.region.tex);
  for (Page& p : pages_) SDL_DestroyTexture(p.tex);
  for (Spare& s : spares_) SDL_DestroyTexture(s.tex);
}

void SpriteAtlas::collect() {
  SpriteLibrary& lib = Engine::get().sprites();
  std::erase_if(entries_, [&](auto& kv) {
    if (lib.has(kv.first)) return false;
    const TexRegion& r = kv.second.region;
    // Only a texture of the picture's own moves to spares_, and ownership goes with it; a page's
    // texture still serves the other pictures on it.
    if (kv.second.own && r.tex) spares_.push_back({r.w, r.h, r.tex});
    return true;
  });
}

void SpriteAtlas::spare(int w, int h) {
  for (const Spare& s : spares_)
    if (s.w == w && s.h == h) return;
  if (SDL_Texture* t = make(w, h)) spares_.push_back({w, h, t});
}

const TexRegion* SpriteAtlas::find(const std::string& name) {
  SpriteLibrary& lib = Engine::get().sprites();
  const unsigned rev = lib.revision(name);
  auto it = entries_.find(name);
  // An equal revision is answered from the entry, failures included: a null texture is not tried
  // again until the revision changes. The pointer lasts as long as the entry, because map nodes do
  // not move.
  if (it != entries_.end() && it->second.revision == rev) return it->second.region.tex ? &it->second.region : nullptr;
  const RgbaImage* img = lib.find(name);
  Entry& e = entries_[name];
  e.revision = rev;
  if (!img || img->w <= 0 || img->h <= 0) {
    if (e.own && e.region.tex) SDL_DestroyTexture(e.region.tex);
    e = Entry{{}, rev, false};
    return nullptr;
  }
  // Labels made from here on are filtered as sprites are (the hint is read as a texture is made).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  e.region = upload(*img, &e);
  return e.region.tex ? &e.region : nullptr;
}

SDL_Texture* SpriteAtlas::texture(int w, int h) {
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (it->w != w || it->h != h) continue;
    SDL_Texture* kept = it->tex;
    spares_.erase(it);
    return kept;
  }
  return make(w, h);
}

SDL_Texture* SpriteAtlas::make(int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

void SpriteAtlas::write(SDL_Texture* tex, int x, int y, const RgbaImage& img) {
  SDL_Rect rc{x, y, img.w, img.h};
  if (format_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(tex, &rc, img.px.data(), img.w * 4);
    return;
  }
  // The buffer is as long as the source and keeps its pitch, so format_ must take four bytes a
  // pixel too.
  std::vector<uint8_t> conv(img.px.size());
  SDL_ConvertPixels(img.w, img.h, SDL_PIXELFORMAT_RGBA32, img.px.data(), img.w * 4, format_, conv.data(), img.w * 4);
  SDL_UpdateTexture(tex, &rc, conv.data(), img.w * 4);
}

// A changed picture of the same size takes the place of the old one; anything else gets a new one.
TexRegion SpriteAtlas::upload(const RgbaImage& img, Entry* old) {
  const TexRegion& was = old->region;
  if (was.tex && was.w == img.w && was.h == img.h) {
    // A region leaves out the border, so on a page the write starts kPad earlier: a picture at
    // (10, 20) is written from (8, 18).
    if (old->own) write(was.tex, 0, 0, img);
    else write(was.tex, was.x - kPad, was.y - kPad, AtlasPage::bordered(img, kPad));
    return was;
  }
  if (old->own && was.tex) SDL_DestroyTexture(was.tex);
  // Cleared before a page is tried: a picture on a page that still counted as owner would have the
  // whole page's texture destroyed with it.
  old->own = false;
  TexRegion out;
  if (usePages_ && img.w <= kLargest && img.h <= kLargest && onPage(img, out)) return out;
  out = {texture(img.w, img.h), 0, 0, img.w, img.h, img.w, img.h, false};
  if (out.tex) write(out.tex, 0, 0, img);
  old->own = true;
  return out;
}

bool SpriteAtlas::onPage(const RgbaImage& img, TexRegion& out) {
  int x = 0, y = 0;
  Page* page = nullptr;
  for (Page& p : pages_)
    if (p.layout.place(img.w, img.h, x, y)) {
      page = &p;
      break;
    }
  if (!page) {
    // No page has room, so another is begun, from a spare of page size if one is kept. On false,
    // upload falls back to a texture of the picture's own.
    SDL_Texture* t = texture(kPageSize, kPageSize);
    if (!t) return false;
    pages_.push_back({t, AtlasPage(kPageSize, kPageSize, kPad)});
    page = &pages_.back();
    if (!page->layout.place(img.w, img.h, x, y)) return false;
  }
  write(page->tex, x - kPad, y - kPad, AtlasPage::bordered(img, kPad));
  out = {page->tex, x, y, img.w, img.h, kPageSize, kPageSize, true};
  return true;
}

}  // namespace dl
