// Draws sprite definitions into one PNG so art can be judged without starting the game.
//   dustline_spritesheet SPRITES_DIR OUT.png [NAME ...]     named sprites (all when none) in a grid
//   dustline_spritesheet SPRITES_DIR OUT.png --battle MAP   MAP with pads, enemies and HUD in place
// --zoom=K before the names enlarges every cell K times, for a close look at small sprites.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/Fonts.h"
#include "platform/render/SpriteLibrary.h"

namespace {

using dl::RgbaImage;

// An opaque RGBA canvas that the drawing methods paint on in call order, later calls covering
// earlier ones. They write only the colour bytes, so alpha stays at 255 from the constructor on.
struct Sheet {
  int w, h;
  std::vector<uint8_t> px;  // RGBA, opaque
  Sheet(int width, int height, uint8_t grey) : w(width), h(height), px(size_t(width) * height * 4, grey) {
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  }
  // Does no bounds check; callers clip x and y first.
  uint8_t* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }

  // Source-over blending with straight alpha: a channel of 200 at alpha 128 over 100 gives 150.
  // Pixels off the sheet are dropped here, which lets draw, drawTurned and label run over the
  // edges.
  void blend(int x, int y, const uint8_t* src, float alphaScale = 1) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float a = src[3] / 255.0f * alphaScale;
    if (a <= 0) return;
    uint8_t* d = at(x, y);
    for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::lround(src[c] * a + d[c] * (1 - a)));
  }
  void fillRect(int x0, int y0, int rw, int rh, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(h, y0 + rh); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + rw); ++x) {
        uint8_t* d = at(x, y);
        d[0] = r, d[1] = g, d[2] = b;
      }
  }
  // Two greys so both light and dark art stand out, and translucency shows.
  void checker(int x0, int y0, int rw, int rh) {
    for (int y = std::max(0, y0); y < std::min(h, y0 + rh); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + rw); ++x) {
        // Squares of 12 pixels counted from the box's own corner, so every box starts with the
        // lighter grey.
        uint8_t v = (((x - x0) / 12 + (y - y0) / 12) % 2) ? 112 : 136;
        uint8_t* d = at(x, y);
        d[0] = d[1] = d[2] = v;
      }
  }
  void draw(const RgbaImage& img, int x0, int y0, float alpha = 1) {
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) blend(x0 + x, y0 + y, &img.px[(size_t(y) * img.w + x) * 4], alpha);
  }
  // Centred at (cx, cy), scaled by `scale`, its bottom edge (the front) turned to face (fx, fy).
  void drawTurned(const RgbaImage& img, float cx, float cy, float fx, float fy, float scale = 1, float alpha = 1) {
    // The direction may have any length but zero, since it is divided by it.
    float len = std::hypot(fx, fy);
    fx /= len, fy /= len;
    // Half the scaled diagonal, the farthest a corner can be from the centre at any angle, with 2
    // pixels to spare for the soft edge.
    float reach = std::hypot(float(img.w), float(img.h)) * scale / 2 + 2;
    for (int y = int(cy - reach); y <= int(cy + reach); ++y)
      for (int x = int(cx - reach); x <= int(cx + reach); ++x) {
        // Works backwards from each sheet pixel to a point in the image, so turning or enlarging
        // leaves no holes. The half pixel addresses pixel centres.
        float dx = (x + 0.5f - cx) / scale, dy = (y + 0.5f - cy) / scale;
        // Facing (0, 1) reduces this to dx and dy, the image upright. Facing (1, 0) makes sy grow
        // with dx, so the image's bottom edge points right.
        float sx = dx * fy - dy * fx + img.w / 2.0f, sy = dx * fx + dy * fy + img.h / 2.0f;
        uint8_t s[4];
        if (sample(img, sx, sy, s)) blend(x, y, s, alpha);
      }
  }
  // Bilinear sample at a point in image pixels; false when nothing visible is there. Colours are
  // weighted by alpha as well as by distance, so a transparent neighbour lends no colour: halfway
  // between opaque red and a clear pixel the result is full red at alpha 127.
  static bool sample(const RgbaImage& img, float sx, float sy, uint8_t out[4]) {
    // Pixel centres lie at half coordinates, so after this shift the whole part names the upper
    // left neighbour and the fraction is the weight of the next.
    sx -= 0.5f, sy -= 0.5f;
    int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    float tx = sx - x0, ty = sy - y0;
    float acc[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k picks the right column and bit 1 the lower row.
      int x = x0 + (k & 1), y = y0 + (k >> 1);
      // A neighbour outside the image adds nothing, as if it were transparent, which softens the
      // image's border.
      if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
      float wgt = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
      const uint8_t* p = &img.px[(size_t(y) * img.w + x) * 4];
      float a = p[3] * wgt;
      for (int c = 0; c < 3; ++c) acc[c] += p[c] * a;
      acc[3] += a;
    }
    // Also keeps the division below away from zero.
    if (acc[3] <= 0.5f) return false;
    for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(acc[c] / acc[3], 0.0f, 255.0f));
    out[3] = uint8_t(std::clamp(acc[3], 0.0f, 255.0f));
    return true;
  }
  // x and y are the text's upper left corner. Without a font, or when the text cannot be rendered,
  // the sheet is left as it is.
  void label(TTF_Font* font, const std::string& text, int x, int y, SDL_Color colour) {
    if (!font) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    if (!raw) return;
    // blend reads bytes in R, G, B, A order, which the rendered surface need not have. Rows are
    // then stepped by pitch, which may exceed the width in bytes.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    for (int yy = 0; yy < s->h; ++yy)
      for (int xx = 0; xx < s->w; ++xx)
        blend(x + xx, y + yy, static_cast<const uint8_t*>(s->pixels) + yy * s->pitch + xx * 4);
    SDL_FreeSurface(s);
  }
  bool save(const std::string& path) {
    // The surface borrows px instead of copying it, so px has to outlive it; freeing the surface
    // leaves px alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "dustline_spritesheet: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
  }
};

// Reports an absent sprite and returns null, leaving the caller to skip it or give up. Sprites
// that may be absent without a word are looked up with lib.find instead.
const RgbaImage* need(dl::SpriteLibrary& lib, const std::string& name) {
  const RgbaImage* img = lib.find(name);
  if (!img) std::fprintf(stderr, "dustline_spritesheet: no sprite '%s'\n", name.c_str());
  return img;
}

// Places every cell first and draws afterwards, because the sheet's size is known only once the
// last row is laid out. Unknown names are reported and skipped without changing the exit status.
int grid(dl::SpriteLibrary& lib, const std::string& out, std::vector<std::string> names, int zoom) {
  if (names.empty()) names = lib.names();
  const int gap = 14, labelH = 20, maxRow = 1600;
  struct Cell {
    std::string name;
    const RgbaImage* img;
    int x, y;
  };
  std::vector<Cell> cells;
  int x = gap, y = gap, rowH = 0, width = 0;
  for (const std::string& n : names) {
    const RgbaImage* img = need(lib, n);
    if (!img) continue;
    // Small sprites still get 120 pixels, to leave room for the label.
    int cw = std::max(img->w * zoom, 120);
    // Wraps before a cell that would pass maxRow. Three sprites 600 wide: x is 14, then 628, then
    // 1242, and 1242 + 600 is over 1600, so the third starts a new row. The x > gap test puts a
    // sprite wider than maxRow on a row alone without leaving an empty one before it.
    if (x > gap && x + cw > maxRow) x = gap, y += rowH + labelH + gap, rowH = 0;
    cells.push_back({n, img, x, y});
    x += cw + gap;
    rowH = std::max(rowH, img->h * zoom);
    // x already includes the gap after the cell, which becomes the right margin.
    width = std::max(width, x);
  }
  // The minimum width and the fixed heights give a valid sheet even when no cell was placed.
  Sheet sheet(std::max(width, 200), y + rowH + labelH + gap, 48);
  dl::Fonts fonts;
  TTF_Font* font = fonts.get(dl::Text::Font::Sans, 13);
  for (const Cell& c : cells) {
    const int w = c.img->w * zoom, h = c.img->h * zoom;
    sheet.checker(c.x, c.y, w, h);
    if (zoom == 1) {
      sheet.draw(*c.img, c.x, c.y);
    } else {
      // Facing (0, 1) means no turn, so this only enlarges, with smoothing between pixels.
      sheet.drawTurned(*c.img, c.x + w / 2.0f, c.y + h / 2.0f, 0, 1, float(zoom));
    }
    std::string text = c.name + "  " + std::to_string(c.img->w) + "x" + std::to_string(c.img->h);
    sheet.label(font, text, c.x, c.y + h + 2, {230, 230, 230, 255});
  }
  return sheet.save(out) ? 0 : 1;
}

struct P {
  float x, y;
};
// World units have the origin in the middle of a 1280x720 picture, y upwards, 100 pixels to the
// unit: (-7, 1.9) becomes (-60, 170), just off the left edge.
P toPx(P w) { return {640 + 100 * w.x, 360 - 100 * w.y}; }

// The battle layout in world units: ground route, air route and the sixteen pads.
const std::vector<P> kPath = {{-7.0f, 1.9f}, {-4.2f, 1.9f}, {-4.2f, -0.6f}, {-1.6f, -0.6f}, {-1.6f, 2.1f},
                              {1.4f, 2.1f},  {1.4f, -1.4f}, {4.2f, -1.4f},  {4.2f, 1.0f},   {7.0f, 1.0f}};
const std::vector<P> kAir = {{-7.0f, -2.2f}, {-3.0f, 0.6f}, {0.0f, 0.0f}, {3.0f, 2.6f}, {7.0f, 2.4f}};
const std::vector<P> kPads = {{-5.5f, 0.8f}, {-3.0f, 0.6f},  {-2.9f, -1.7f}, {-5.3f, -0.9f},
                              {-0.1f, 1.0f}, {-0.1f, -0.6f}, {-0.6f, -1.9f}, {2.8f, -0.2f},
                              {2.8f, 1.2f},  {5.5f, -0.4f},  {5.6f, 2.2f},   {-2.9f, 2.3f},
                              {2.8f, 2.5f},  {-6.0f, -1.8f}, {0.9f, -2.2f},  {5.6f, -2.0f}};

// The point `t` (0..1) of the way along a route, in pixels, with the travel direction.
void along(const std::vector<P>& route, float t, P& at, P& dir) {
  // Working in pixels gives a direction with y downwards, as drawTurned takes it.
  std::vector<P> px;
  px.reserve(route.size());
  for (P w : route) px.push_back(toPx(w));
  float total = 0;
  for (size_t i = 1; i < px.size(); ++i) total += std::hypot(px[i].x - px[i - 1].x, px[i].y - px[i - 1].y);
  float want = t * total;
  for (size_t i = 1; i < px.size(); ++i) {
    float len = std::hypot(px[i].x - px[i - 1].x, px[i].y - px[i - 1].y);
    // The last segment takes whatever is left, so rounding in the sums cannot run past the route.
    // With segments of 100 and 300 and t = 0.5, want is 200, then 100 in the second segment, a
    // third of the way along it.
    if (want <= len || i + 1 == px.size()) {
      float k = std::min(1.0f, want / len);
      at = {px[i - 1].x + (px[i].x - px[i - 1].x) * k, px[i - 1].y + (px[i].y - px[i - 1].y) * k};
      // Not normalised; drawTurned does that.
      dir = {px[i].x - px[i - 1].x, px[i].y - px[i - 1].y};
      return;
    }
    want -= len;
  }
}

// Paints from back to front: map, air route, pads, ground units, air units, HUD, effects and the
// panel strip. Only the map is required; another absent sprite just leaves its place empty.
int battle(dl::SpriteLibrary& lib, const std::string& out, const std::string& map) {
  Sheet sheet(1280, 720, 0);
  const RgbaImage* m = need(lib, map);
  if (!m) return 1;
  sheet.draw(*m, 0, 0);
  if (const RgbaImage* dot = lib.find("air_dot")) {
    float t = 0.02f;
    for (int k = 0; k < 28; ++k, t += 0.035f) {  // 0.02 to 0.965 of the way
      P at{}, dir{};
      along(kAir, t, at, dir);
      sheet.draw(*dot, int(at.x - dot->w / 2.0f), int(at.y - dot->h / 2.0f), 0.8f);
    }
  }
  for (size_t i = 0; i < kPads.size(); ++i) {
    // Pads 3, 8 and 13 are drawn as "pad_buy", so both looks appear.
    const RgbaImage* pad = lib.find(i % 5 == 3 ? "pad_buy" : "pad");
    if (!pad) continue;
    P c = toPx(kPads[i]);
    sheet.draw(*pad, int(std::lround(c.x - pad->w / 2.0f)), int(std::lround(c.y - pad->h / 2.0f)));
  }
  // Names and route positions are paired by index, and the loops below use the literal counts 6
  // and 4, so all of these change together.
  const char* ground[] = {"en_scout", "en_raider", "en_jeep", "en_tank", "en_heavy", "en_behemoth"};
  const float groundAt[] = {0.05f, 0.2f, 0.33f, 0.47f, 0.62f, 0.8f};
  const char* air[] = {"en_drone", "en_gunship", "en_bomber", "en_fortress"};
  const float airAt[] = {0.15f, 0.4f, 0.62f, 0.86f};
  const RgbaImage* hbBack = lib.find("hb_back");
  const RgbaImage* hbFill = lib.find("hb_fill");
  // Draws a health bar with its top `above` pixels over the unit's centre, filled from the left to
  // frac.
  auto bar = [&](P at, float above, float frac) {
    if (!hbBack || !hbFill) return;
    int x = int(at.x - hbBack->w / 2.0f), y = int(at.y - above);
    sheet.draw(*hbBack, x, y);
    // A copy, because the fill is cut by clearing alpha and the library's image is used again for
    // the next bar. At frac 0.5 a fill 40 wide keeps columns 0 to 19.
    RgbaImage part = *hbFill;
    for (int yy = 0; yy < part.h; ++yy)
      for (int xx = int(part.w * frac); xx < part.w; ++xx) part.px[(size_t(yy) * part.w + xx) * 4 + 3] = 0;
    sheet.draw(part, x, y);
  };
  for (int i = 0; i < 6; ++i) {
    P at{}, dir{};
    along(kPath, groundAt[i], at, dir);
    if (const RgbaImage* e = need(lib, ground[i])) {
      sheet.drawTurned(*e, at.x, at.y, dir.x, dir.y);
      bar(at, e->h / 2.0f + 14, 0.35f + 0.1f * i);
    }
  }
  const RgbaImage* shadow = lib.find("air_shadow");
  for (int i = 0; i < 4; ++i) {
    P at{}, dir{};
    along(kAir, airAt[i], at, dir);
    const RgbaImage* e = need(lib, air[i]);
    if (!e) continue;
    // Scales the shadow with the unit's longer side: at 128 pixels size is 2, and the shadow is
    // drawn at 1.8.
    float size = std::max(e->w, e->h) / 64.0f;
    // Drawn before the unit so that the unit covers it where they overlap.
    if (shadow) sheet.drawTurned(*shadow, at.x + 18, at.y + 26, dir.x, dir.y, size * 0.9f);
    sheet.drawTurned(*e, at.x, at.y, dir.x, dir.y);
    bar(at, e->h / 2.0f + 14, 0.9f - 0.15f * i);
  }
  const RgbaImage* hud = lib.find("hud_bar");
  if (hud) sheet.draw(*hud, 0, 0);
  const RgbaImage* chip = lib.find("hud_chip");
  const RgbaImage* life = lib.find("life_icon");
  const RgbaImage* gp = lib.find("gp_icon");
  if (chip) sheet.draw(*chip, 20, 8), sheet.draw(*chip, 260, 8);
  if (life) sheet.draw(*life, 30, 16);
  if (gp) sheet.draw(*gp, 270, 16);
  if (const RgbaImage* fire = lib.find("fire_puff")) sheet.draw(*fire, 500, 300);
  if (const RgbaImage* smoke = lib.find("smoke_puff")) sheet.draw(*smoke, 520, 280);
  if (const RgbaImage* ring = lib.find("shield_ring")) {
    P at{}, dir{};
    // The same route position as "en_tank", so the ring lies over that unit; the offset of 50
    // centres a ring 100 pixels wide.
    along(kPath, groundAt[3], at, dir);
    sheet.draw(*ring, int(at.x - 50), int(at.y - 50));
  }
  // The build panel's place, so the calm strip can be judged.
  for (int y = 610; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const uint8_t grey[4] = {20, 16, 14, 255};
      // At 0.55 the strip darkens the picture but lets 45 percent of it through.
      sheet.blend(x, y, grey, 0.55f);
    }
  return sheet.save(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // "--battle" takes exactly one map, so a call with none or with more gets the usage text instead
  // of a grid.
  if (argc < 3 || (argc >= 4 && std::string(argv[3]) == "--battle" && argc != 5)) {
    std::fprintf(stderr,
                 "usage: dustline_spritesheet SPRITES_DIR OUT.png [NAME ...]\n"
                 "       dustline_spritesheet SPRITES_DIR OUT.png --battle MAP\n");
    return 2;
  }
  dl::SpriteLibrary lib(argv[1]);
  if (argc == 5 && std::string(argv[3]) == "--battle") return battle(lib, argv[2], argv[4]);
  // Empty when only the folder and the output are given, which grid takes as all sprites.
  std::vector<std::string> names(argv + 3, argv + argc);
  int zoom = 1;
  if (!names.empty() && names.front().rfind("--zoom=", 0) == 0) {
    // atoi gives 0 for text that is not a number, which the clamp raises to 1; 20 becomes 8.
    zoom = std::clamp(std::atoi(names.front().c_str() + 7), 1, 8);
    // Removed so that it is not looked up as a sprite; when it stood alone the list is empty again
    // and all sprites are drawn.
    names.erase(names.begin());
  }
  return grid(lib, argv[2], names, zoom);
}
