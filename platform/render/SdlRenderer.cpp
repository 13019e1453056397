/*
 * Turns the scene's two draw lists into textured triangles for SDL, keeping consecutive pieces
 * that share a texture in one submission. Each frame, draw() clears the target, looks for the last
 * item that hides everything under it, and walks the lists from there, setting the clip and then
 * handing each item to the visual, text or particle routine. Their corners reach submit() through
 * quad() or the radial fan, and flush() sends them on. Gathered geometry holds bare texture
 * pointers, so flush() has to run before the clip changes or a label texture is destroyed. Label
 * textures are owned here and stamped with the frame that last used them.
 */
#include "platform/render/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/render/Raster.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiScale.h"

namespace dl {

namespace {
// Labels not drawn for this many frames give their textures back.
constexpr long kLabelIdleFrames = 600;

// A held button and everything on it are drawn darker, the pressed look.
Color pressedLook(const Engine& e, const GameObject& o, Color c) {
  const GameObject* held = e.heldControl();
  // Alpha stays as it was, so a pressed item fades and hides what is under it just as it does
  // unpressed.
  if (!held || (&o != held && !o.isDescendantOf(held))) return c;
  constexpr float k = 0.72f;
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Channels outside 0 to 1 are clamped first; 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
// which is cut to 255.
SDL_Color toSdl(Color c) {
  // Never negative after the clamp, so adding a half rounds.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

// Triangles waiting for one draw call. The indices point into verts, so both are filled and
// cleared together; a null tex means plain coloured geometry.
struct SdlRenderer::Batch {
  SDL_Texture* tex = nullptr;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
};

// Members are built in the order the header declares them: atlas_ has to stay ahead of stretch_,
// which asks it for its format, and atlas_ takes the parameter because pages_ is not set yet at
// that point.
SdlRenderer::SdlRenderer(SDL_Renderer* r, bool pages)
    : r_(r), atlas_(r, pages), stretch_(r, atlas_.format()), pages_(pages), batch_(std::make_unique<Batch>()) {
  // Geometry without a texture blends by the renderer's draw mode, so translucent plain quads
  // depend on this.
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  // If the query fails, info is never read and the renderer counts as not software.
  software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The SDL renderer is not destroyed here and must still be alive at this point, since the label
// textures belong to it.
SdlRenderer::~SdlRenderer() {
  for (auto& [k, v] : labels_) SDL_DestroyTexture(std::get<0>(v));
}

// With shared pages the result can be a whole page that holds other pictures too, not the sprite
// alone.
SDL_Texture* SdlRenderer::sprite(const std::string& name) {
  const TexRegion* t = atlas_.find(name);
  return t ? t->tex : nullptr;
}

// Text is rendered in white and tinted by vertex colour when drawn, so one texture serves every
// colour and the shadow as well. Null means the font, the rendering or the texture failed; nothing
// is cached then, and the next call tries again.
SDL_Texture* SdlRenderer::label(const Text& t, float k, int& w, int& h) {
  int wrap = static_cast<int>(t.box.x * k);
  const int size = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * k));
  // Wrap width and alignment share one number: width 200 with alignment value 1 gives 801. This
  // stays unambiguous while alignment values are below 4.
  auto key = std::make_tuple(static_cast<int>(t.font), size, wrap * 4 + static_cast<int>(t.align), t.text);
  auto it = labels_.find(key);
  if (it != labels_.end()) {
    // Renewing the stamp on a hit is what keeps a label in use from being dropped at the end of
    // draw().
    std::get<3>(it->second) = frame_;
    w = std::get<1>(it->second);
    h = std::get<2>(it->second);
    return std::get<0>(it->second);
  }
  TTF_Font* f = fonts_.get(t.font, size);
  if (!f) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (wrap > 0) {
    // Alignment is a setting of the font object, which other labels share, so it is set again
    // before each wrapped rendering.
    TTF_SetFontWrappedAlign(f, t.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : t.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), white, static_cast<Uint32>(wrap));
  } else {
    s = TTF_RenderUTF8_Blended(f, t.text.c_str(), white);
  }
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, s);
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  labels_[key] = {tex, w, h, frame_};
  return tex;
}

// A point of the picture, (0,0) its top left and (1,1) its bottom right, on its texture.
Vec2 SdlRenderer::texel(const TexRegion* t, float u, float v) const {
  // A picture with a texture of its own already has coordinates from 0 to 1, and plain geometry
  // has nothing to convert.
  if (!t || !t->shared) return {u, v};
  if (!software_) {
    // For a picture 128 wide at x 256 on a page 1024 wide, u = 0.5 becomes (256 + 64) / 1024 =
    // 0.3125.
    return {(static_cast<float>(t->x) + u * static_cast<float>(t->w)) / static_cast<float>(t->texW),
            (static_cast<float>(t->y) + v * static_cast<float>(t->h)) / static_cast<float>(t->texH)};
  }
  // The software renderer cuts u * width down to a whole texel; the same cut is made on the
  // picture's own size, so a page shows exactly the texels a texture of its own would.
  const auto whole = [](float f, int n) { return static_cast<float>(static_cast<int>(f * static_cast<float>(n))); };
  // With a picture 10 texels wide, u = 0.37 falls at 3.7 and is cut to 3 before the picture's
  // offset on the page is added.
  return {(static_cast<float>(t->x) + whole(u, t->w)) / static_cast<float>(t->texW),
          (static_cast<float>(t->y) + whole(v, t->h)) / static_cast<float>(t->texH)};
}

// Wholly outside the picture by a pixel or more: nothing of it could show.
bool SdlRenderer::offScreen(const std::array<Vec2, 4>& p) {
  // The test uses the box around the corners, so a rotated quad that only comes near the picture
  // may still count as on it.
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return x1 <= -1 || y1 <= -1 || x0 >= Engine::kWidth + 1 || y0 >= Engine::kHeight + 1;
}

// Corners run top left, top right, bottom right, bottom left; u0 and v0 belong to the first, u1
// and v1 to the third.
void SdlRenderer::quad(const TexRegion* t, const std::array<Vec2, 4>& p, float u0, float u1, float v0, float v1,
                       Color c) {
  const bool off = offScreen(p);
  // Without pages the quad is still submitted, but it is left out of the count either way.
  if (pages_ && off) return;
  if (!off) ++quads_;
  SDL_Color col = toSdl(c);
  const Vec2 a = texel(t, u0, v0), b = texel(t, u1, v1);
  SDL_Vertex v[4] = {
      {{p[0].x, p[0].y}, col, {a.x, a.y}},
      {{p[1].x, p[1].y}, col, {b.x, a.y}},
      {{p[2].x, p[2].y}, col, {b.x, b.y}},
      {{p[3].x, p[3].y}, col, {a.x, b.y}},
  };
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  submit(t ? t->tex : nullptr, v, 4, idx, 6);
}

// An upright quad that is scaled and runs over the edge of the target goes out as its stretched
// copy, unscaled, where the software renderer would stretch it again this frame.
bool SdlRenderer::stretched(const std::string& name, const TexRegion& t, const std::array<Vec2, 4>& p, float u0,
                            float u1, float v0, float v1, Color c) {
  if (!pages_ || !software_ || !plainOutput_) return false;
  const bool upright = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  // Flipped pictures arrive with u1 below u0 and leave here, to be drawn by the ordinary quad.
  if (!upright || p[2].x <= p[0].x || p[2].y <= p[0].y || u1 <= u0 || v1 <= v0) return false;
  // The rectangle as SDL takes it: corners cut to whole pixels and texels.
  const int x = static_cast<int>(p[0].x), y = static_cast<int>(p[0].y);
  // The size is cut from the difference, not from the right edge: 10.6 to 20.4 gives x = 10 and w
  // = 9, ending at 19.
  const int w = static_cast<int>(p[2].x - p[0].x), h = static_cast<int>(p[2].y - p[0].y);
  const auto whole = [](float f, int n) { return static_cast<int>(f * static_cast<float>(n)); };
  const int sx = whole(u0, t.w), sy = whole(v0, t.h);
  const int sw = whole(u1, t.w) - sx, sh = whole(v1, t.h) - sy;
  const bool scaled = sw != w || sh != h;
  const bool overEdge = x < 0 || y < 0 || x + w > outW_ || y + h > outH_;
  if (!scaled || !overEdge) return false;
  SDL_Texture* copy = stretch_.get(name, t, sx, sy, sw, sh, w, h);
  // Without a copy the caller falls back to drawing the original quad.
  if (!copy) return false;
  // The copy is exactly w by h and marked as not shared, so quad() passes 0 to 1 straight through
  // and each texel lands on one pixel.
  const TexRegion whole_copy{copy, 0, 0, w, h, w, h, false};
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const auto fw = static_cast<float>(x + w), fh = static_cast<float>(y + h);
  quad(&whole_copy, {Vec2{fx, fy}, Vec2{fw, fy}, Vec2{fw, fh}, Vec2{fx, fh}}, 0, 1, 0, 1, c);
  return true;
}

// verts must point at SDL_Vertex values, and idx counts from the first of them. The indices are
// shifted by what is already gathered: a second quad's 0, 1, 2, 0, 2, 3 become 4, 5, 6, 4, 6, 7.
void SdlRenderer::submit(SDL_Texture* tex, const void* verts, int nVerts, const int* idx, int nIdx) {
  Batch& b = *batch_;
  if (!b.verts.empty() && tex != b.tex) flush();
  b.tex = tex;
  const int base = static_cast<int>(b.verts.size());
  const auto* v = static_cast<const SDL_Vertex*>(verts);
  b.verts.insert(b.verts.end(), v, v + nVerts);
  for (int i = 0; i < nIdx; ++i) b.idx.push_back(base + idx[i]);
}

void SdlRenderer::flush() {
  Batch& b = *batch_;
  if (b.verts.empty()) return;
  ++calls_;
  SDL_RenderGeometry(r_, b.tex, b.verts.data(), static_cast<int>(b.verts.size()), b.idx.data(),
                     static_cast<int>(b.idx.size()));
  b.verts.clear();
  b.idx.clear();
}

void SdlRenderer::radial(const TexRegion* t, Engine& e, const GameObject& o, Vec2 size, float fill, Color c) {
  // A fan from the centre, starting at the top and running clockwise.
  const int steps = 64;
  // A quarter fill uses 16 segments; a fill of 0.01 would give 0.64, which rounds up to 1, so
  // there is always a triangle.
  int n = std::max(1, static_cast<int>(std::ceil(steps * fill)));
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  SDL_Color col = toSdl(c);
  auto vert = [&](Vec2 local) {
    Vec2 s = e.toScreen(o, o.toWorld(local));
    // Local y grows upward while v grows downward, hence the minus.
    const Vec2 uv = texel(t, 0.5f + local.x / size.x, 0.5f - local.y / size.y);
    return SDL_Vertex{{s.x, s.y}, col, {uv.x, uv.y}};
  };
  verts.push_back(vert({0, 0}));
  for (int i = 0; i <= n; ++i) {
    // With a fill of 0.25 the angle goes from 90 degrees, straight up, to 0, pointing right.
    float a = (90.0f - 360.0f * fill * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
    Vec2 d{std::cos(a), std::sin(a)};
    // Stretches the direction until it meets the nearer side of the rectangle. For 100 by 60 at 45
    // degrees the sides lie 70.7 and 42.4 away, so the point is (30, 30). The tiny floor prevents
    // division by zero along the axes.
    float k = std::min(size.x / 2 / std::max(std::abs(d.x), 1e-6f), size.y / 2 / std::max(std::abs(d.y), 1e-6f));
    verts.push_back(vert(d * k));
    // The centre is vertex 0 and rim point i is vertex i + 1, so each triangle joins the centre to
    // the previous and current rim points.
    if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
  }
  submit(t ? t->tex : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::drawVisual(Engine& e, const GameObject& o, const Visual& v) {
  const TexRegion* tex = v.sprite.empty() ? nullptr : atlas_.find(v.sprite);
  // An empty name means a plain coloured rectangle, while a name the atlas cannot supply draws
  // nothing.
  if (!tex && !v.sprite.empty()) return;
  Vec2 size = v.drawSize();
  if (size.x <= 0 || size.y <= 0) return;
  Color c = pressedLook(e, o, v.color);
  c.a *= o.groupAlpha();
  if (c.a <= 0.001f) return;
  float x0 = -size.x * v.pivot.x, x1 = x0 + size.x, y0 = -size.y * v.pivot.y, y1 = y0 + size.y;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (auto* img = dynamic_cast<const Image*>(&v)) {
    float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (img->fillMethod == Image::Fill::Radial && f < 1) {
      radial(tex, e, o, size, f, c);
      return;
    }
    if (img->fillMethod == Image::Fill::Horizontal) {
      x1 = x0 + size.x * f;
      u1 = f;
    } else {
      // Fills from the bottom: at 0.25 the top edge drops to a quarter of the height and v starts
      // at 0.75, so the picture is cut, not squeezed. A full radial fill also lands here and stays
      // whole.
      y1 = y0 + size.y * f;
      v0 = 1 - f;
    }
  }
  // Swapped after the fill, so the filled part keeps its place and only the texture is mirrored.
  if (v.flipX) std::swap(u0, u1);
  std::array<Vec2, 4> pts = {e.toScreen(o, o.toWorld({x0, y1})), e.toScreen(o, o.toWorld({x1, y1})),
                             e.toScreen(o, o.toWorld({x1, y0})), e.toScreen(o, o.toWorld({x0, y0}))};
  if (tex && stretched(v.sprite, *tex, pts, u0, u1, v0, v1, c)) return;
  quad(tex, pts, u0, u1, v0, v1, c);
}

// A label drawn larger than authored (the UI scale) is set in a larger font, not stretched;
// quarter steps keep the number of cached textures small.
float SdlRenderer::labelScale(const GameObject& o) {
  // A scale of 1.3 becomes 5.2 quarters, rounded to 5, so 1.25; anything smaller than authored
  // size stays at 1.
  return o.ui ? std::clamp(std::round(o.lossyScale().y * 4) / 4, 1.0f, 4.0f) : 1.0f;
}

bool SdlRenderer::prepare(Engine& e, std::chrono::steady_clock::time_point until) {
  SpriteLibrary& lib = e.sprites();
  for (bool ui : {false, true}) {
    for (const DrawItem& d : e.drawList(ui)) {
      // Checked before each item, so the last one started may run past the limit. The next call
      // walks the lists from the start again, passing quickly over labels already cached.
      if (std::chrono::steady_clock::now() >= until) return false;
      if (auto* v = dynamic_cast<Visual*>(d.comp)) {
        // A sprite not yet drawn from its vector data is left to the frame that shows it.
        if (!v->sprite.empty() && lib.made(v->sprite)) atlas_.find(v->sprite);
      } else if (auto* t = dynamic_cast<Text*>(d.comp); t && !t->text.empty()) {
        int w = 0, h = 0;
        label(*t, labelScale(*d.obj), w, h);
      }
    }
  }
  return true;
}

// Under a larger UI size a label is set in each font size a piece may have grown it to.
size_t SdlRenderer::prepareLabels(const std::vector<Text>& labels, size_t next,
                                  std::chrono::steady_clock::time_point until) {
  // Rounded and clamped as labelScale() does it, so the sizes made here match the keys looked up
  // when drawing.
  const float largest = std::clamp(std::round(UiScale::factor() * 4) / 4, 1.0f, 4.0f);
  for (; next < labels.size() && std::chrono::steady_clock::now() < until; ++next) {
    // Quarters are exact in binary, so the loop does reach largest: a factor of 1.5 makes 1, 1.25
    // and 1.5. Time is checked between labels only, so a label counted in next has been through
    // all its sizes.
    for (float k = 1.0f; k <= largest; k += 0.25f) {
      int w = 0, h = 0;
      label(labels[next], k, w, h);
    }
  }
  return next;
}

void SdlRenderer::drawText(Engine& e, const GameObject& o, const Text& t) {
  if (t.text.empty()) return;
  int w = 0, h = 0;
  const float k = labelScale(o);
  SDL_Texture* lt = label(t, k, w, h);
  if (!lt) return;
  const TexRegion own{lt, 0, 0, w, h, w, h, false};
  const TexRegion* tex = &own;
  // World labels are authored in pixels at the world's pixels-per-unit.
  float unit = o.ui ? 1.0f / k : 1.0f / Engine::kPixelsPerUnit;
  // A UI label set at k = 1.5 and 120 pixels wide measures 80 here, and the object's own scale
  // enlarges it again.
  float fw = static_cast<float>(w) * unit, fh = static_cast<float>(h) * unit;
  float bw = t.box.x > 0 ? (o.ui ? t.box.x : t.box.x * unit) : fw;
  // In a box of 200, text 80 wide starts at -100, 20 or -40 for left, right and centre. Without a
  // box bw equals fw, and all three centre the text on the object.
  float x0 = t.align == Text::Align::Left ? -bw / 2 : t.align == Text::Align::Right ? bw / 2 - fw : -fw / 2;
  float y1 = fh / 2;
  Color c = pressedLook(e, o, t.color);
  c.a *= o.groupAlpha();
  if (c.a <= 0.001f) return;
  auto corners = [&](Vec2 off) {
    return std::array<Vec2, 4>{e.toScreen(o, o.toWorld(Vec2{x0, y1} + off)),
                               e.toScreen(o, o.toWorld(Vec2{x0 + fw, y1} + off)),
                               e.toScreen(o, o.toWorld(Vec2{x0 + fw, y1 - fh} + off)),
                               e.toScreen(o, o.toWorld(Vec2{x0, y1 - fh} + off))};
  };
  // Drawn first so that the text covers it. The offset is added in local space and so turns with
  // the object.
  if (t.shadow) quad(tex, corners(Vec2{2, -2} * (o.ui ? 1.0f : unit)), 0, 1, 0, 1, {0, 0, 0, c.a * 0.6f});
  quad(tex, corners({}), 0, 1, 0, 1, c);
}

void SdlRenderer::drawParticles(Engine& e, const GameObject& o, const ParticleEffect& p) {
  const TexRegion* tex = atlas_.find(p.sprite);
  float ga = o.groupAlpha();
  // A local effect follows the object's position alone; otherwise particle positions are already
  // in the world.
  const Vec2 base = p.local ? o.position() : Vec2();
  for (auto& q : p.particles()) {
    // Runs from 0 at birth to 1 at the end of life; a particle without a lifetime takes the end
    // look instead of dividing by zero.
    float k = q.life > 0 ? q.age / q.life : 1;
    float s = q.size + (p.endSize - q.size) * k;
    Color c{p.startColor.r + (p.endColor.r - p.startColor.r) * k, p.startColor.g + (p.endColor.g - p.startColor.g) * k,
            p.startColor.b + (p.endColor.b - p.startColor.b) * k,
            (p.startColor.a + (p.endColor.a - p.startColor.a) * k) * ga};
    std::array<Vec2, 4> pts;
    const Vec2 local[4] = {{-s / 2, s / 2}, {s / 2, s / 2}, {s / 2, -s / 2}, {-s / 2, -s / 2}};
    for (int i = 0; i < 4; ++i) {
      Vec2 world = base + q.pos + rotate(local[i], q.rot);
      pts[static_cast<size_t>(i)] = e.toScreen(o, world);
    }
    quad(tex, pts, 0, 1, 0, 1, c);
  }
}

// What scroll views hold is cut to their viewports.
void SdlRenderer::clipFor(const Engine& e, const GameObject& o) {
  Vec2 tl, br;
  const bool clip = o.ui && ScrollView::clipOf(e, o, tl, br);
  if (!clip) {
    if (clipped_) {
      // What has gathered was meant for the old clip and must go out before it is lifted.
      flush();
      SDL_RenderSetClipRect(r_, nullptr);
    }
    clipped_ = false;
    return;
  }
  SDL_Rect rc{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)), 0, 0};
  // Rounded outward so that partly covered pixels stay visible: 10.4 to 20.2 gives x = 10 and
  // width 11.
  rc.w = std::max(0, static_cast<int>(std::ceil(br.x)) - rc.x);
  rc.h = std::max(0, static_cast<int>(std::ceil(br.y)) - rc.y);
  const std::array<int, 4> want{rc.x, rc.y, rc.w, rc.h};
  // Neighbours in the same viewport keep the clip, and with it their shared batch.
  if (clipped_ && want == clip_) return;
  flush();
  SDL_RenderSetClipRect(r_, &rc);
  clipped_ = true;
  clip_ = want;
}

// An opaque sprite laid upright over the whole picture, as a menu's blurred backdrop is: nothing
// drawn before it can show, so it is where drawing may begin.
bool SdlRenderer::hidesBelow(Engine& e, const GameObject& o, const Visual& v) {
  if (!pages_ || v.sprite.empty() || v.color.a * o.groupAlpha() < 1.0f) return false;
  if (auto* img = dynamic_cast<const Image*>(&v); img && img->fillAmount < 1.0f) return false;
  const Vec2 size = v.drawSize();
  const float x0 = -size.x * v.pivot.x, y0 = -size.y * v.pivot.y;
  const Vec2 a = e.toScreen(o, o.toWorld({x0, y0 + size.y})), b = e.toScreen(o, o.toWorld({x0 + size.x, y0}));
  const Vec2 c = e.toScreen(o, o.toWorld({x0 + size.x, y0 + size.y}));
  // a is the top left corner, b the bottom right and c the top right; c lines up with both only
  // when the picture is not tilted.
  const bool upright = a.y == c.y && c.x == b.x;
  if (!upright || std::min(a.x, b.x) > 0 || std::min(a.y, b.y) > 0 ||
      std::max(a.x, b.x) < static_cast<float>(Engine::kWidth) ||
      std::max(a.y, b.y) < static_cast<float>(Engine::kHeight))
    return false;
  Vec2 tl, br;
  if (o.ui && ScrollView::clipOf(e, o, tl, br)) return false;
  // Left for last because a first look may read every pixel.
  return opaque(e, v.sprite);
}

bool SdlRenderer::opaque(Engine& e, const std::string& sprite) {
  SpriteLibrary& lib = e.sprites();
  const unsigned rev = lib.revision(sprite);
  auto it = opaque_.find(sprite);
  // The answer holds for one revision of the sprite; a redrawn one is scanned again.
  if (it != opaque_.end() && it->second.first == rev) return it->second.second;
  const RgbaImage* img = lib.find(sprite);
  bool all = img && !img->px.empty();
  // Starts at the first alpha byte and steps a pixel at a time, stopping at the first value below
  // 255.
  for (size_t i = 3; all && img && i < img->px.size(); i += 4) all = img->px[i] == 255;
  opaque_[sprite] = {rev, all};
  return all;
}

void SdlRenderer::draw(Engine& e, const Component* stopAt) {
  ++frame_;
  calls_ = 0;
  quads_ = 0;
  // What the last scene alone showed (its backdrops' frames) is given back once it is gone.
  if (std::exchange(scene_, &e.scene()) != &e.scene()) atlas_.collect();
  SDL_GetRendererOutputSize(r_, &outW_, &outH_);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r_, &sx, &sy);
  SDL_Rect view{};
  SDL_RenderGetViewport(r_, &view);
  plainOutput_ = sx == 1 && sy == 1 && view.x == 0 && view.y == 0;
  Camera* cam = e.scene().camera();
  SDL_Color bg = toSdl(cam ? cam->background : Color{0.08f, 0.06f, 0.05f, 1});
  SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(r_);
  const std::array<std::vector<DrawItem>, 2> lists{e.drawList(false), e.drawList(true)};
  // Where drawing begins: everything before the last picture that hides it is left out. Every
  // layer's pixels are filled, each one costing a frame's worth on a software rasteriser.
  size_t fromList = 0, from = 0;
  // Later finds overwrite earlier ones, so the topmost hiding picture wins. Pictures from stopAt
  // on must not count, as they will not be drawn; the lambda lets one return leave both loops.
  [&] {
    for (size_t l = 0; l < lists.size(); ++l) {
      for (size_t i = 0; i < lists[l].size(); ++i) {
        const DrawItem& d = lists[l][i];
        if (stopAt && d.comp == stopAt) return;
        if (auto* v = dynamic_cast<Visual*>(d.comp); v && hidesBelow(e, *d.obj, *v)) {
          fromList = l;
          from = i;
        }
      }
    }
  }();
  bool stopped = false;
  for (size_t l = fromList; l < lists.size() && !stopped; ++l) {
    // The found start applies to its own list only; the list after it is drawn from its first
    // item.
    for (size_t i = l == fromList ? from : 0; i < lists[l].size(); ++i) {
      const DrawItem& d = lists[l][i];
      if ((stopped = stopAt && d.comp == stopAt)) break;
      // Has to precede the drawing, because submit() does not record which clip a piece belongs
      // to.
      clipFor(e, *d.obj);
      if (auto* v = dynamic_cast<Visual*>(d.comp)) drawVisual(e, *d.obj, *v);
      else if (auto* t = dynamic_cast<Text*>(d.comp)) drawText(e, *d.obj, *t);
      else if (auto* p = dynamic_cast<ParticleEffect*>(d.comp)) drawParticles(e, *d.obj, *p);
    }
  }
  // Sends the last batch while its clip is still set and its label and stretched textures still
  // exist.
  flush();
  stretch_.endFrame();
  if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  std::erase_if(labels_, [&](auto& kv) {
    // A label last used in frame 100 is destroyed at the end of frame 700.
    if (frame_ - std::get<3>(kv.second) < kLabelIdleFrames) return false;
    SDL_DestroyTexture(std::get<0>(kv.second));
    return true;
  });
}

}  // namespace dl
