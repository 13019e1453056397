/*
 * Hands out places on a fixed-size page, shelf by shelf, and makes the bordered pictures that fill
 * them. Shelves stack downwards from top_, and within a shelf pictures go left to right; no space
 * is given back.
 */
#include "platform/render/AtlasPage.h"

#include <algorithm>
#include <cstring>

namespace dl {

AtlasPage::AtlasPage(int width, int height, int pad) : w_(width), h_(height), pad_(pad) {}

bool AtlasPage::place(int w, int h, int& x, int& y) {
  const int pw = w + 2 * pad_, ph = h + 2 * pad_;
  if (w <= 0 || h <= 0 || pw > w_ || ph > h_) return false;
  // The lowest shelf that takes it without wasting more than a third of its height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    // In whole numbers, a shelf 30 high takes a bordered height of 20, as 10 * 3 is not above 30,
    // but not 19, as 11 * 3 is.
    if (s.h < ph || s.x + pw > w_ || (s.h - ph) * 3 > s.h) continue;
    if (!best || s.h < best->h) best = &s;
  }
  if (!best) {
    if (top_ + ph > h_) return false;
    shelves_.push_back({top_, ph, 0});
    top_ += ph;
    best = &shelves_.back();
  }
  // With pad 2, a 10 by 10 picture on an empty page lands at (2, 2) and the shelf's next free x is
  // 14.
  x = best->x + pad_;
  y = best->y + pad_;
  best->x += pw;
  return true;
}

RgbaImage AtlasPage::bordered(const RgbaImage& img, int pad) {
  RgbaImage out;
  out.w = img.w + 2 * pad;
  out.h = img.h + 2 * pad;
  out.px.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
  for (int y = 0; y < out.h; ++y) {
    // The picture must be at least 1 by 1, or the clamp has no valid range. With 3 rows and pad 2,
    // the 7 output rows read rows 0, 0, 0, 1, 2, 2, 2.
    const int sy = std::clamp(y - pad, 0, img.h - 1);
    const uint8_t* src = img.px.data() + static_cast<size_t>(sy) * static_cast<size_t>(img.w) * 4;
    uint8_t* dst = out.px.data() + static_cast<size_t>(y) * static_cast<size_t>(out.w) * 4;
    for (int x = 0; x < pad; ++x) {
      std::memcpy(dst + static_cast<size_t>(x) * 4, src, 4);
      std::memcpy(dst + static_cast<size_t>(pad + img.w + x) * 4, src + static_cast<size_t>(img.w - 1) * 4, 4);
    }
    std::memcpy(dst + static_cast<size_t>(pad) * 4, src, static_cast<size_t>(img.w) * 4);
  }
  return out;
}

}  // namespace dl
