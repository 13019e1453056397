#include "platform/ui/UiScale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picking.h"
#include "platform/ui/Slider.h"

namespace dl {

namespace {
constexpr float kHalfW = Engine::kWidth / 2.0f, kHalfH = Engine::kHeight / 2.0f;
constexpr float kStep = 0.025f;
constexpr float kSlack = 0.5f;  // pixels of rounding a box may pass an edge by
constexpr size_t kNominalGlyphs = 12;

const UiBox kPicture{-kHalfW, -kHalfH, kHalfW, kHalfH, false};

size_t glyphs(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The rectangle an object draws or catches taps in, in its own units; fonts are not at hand here,
// so an unboxed label is measured by a generous average glyph width.
bool localRect(const GameObject& o, Vec2& lo, Vec2& hi) {
  Vec2 size, pivot{0.5f, 0.5f};
  if (auto* b = o.get<Button>(); b && (b->size.x > 0 || b->size.y > 0)) size = b->size;
  else if (auto* s = o.get<Slider>()) size = s->size;
  else if (auto* v = o.get<Visual>()) size = v->drawSize(), pivot = v->pivot;
  else if (auto* t = o.get<Text>()) {
    // An empty label is filled later (a toast, a status line): it keeps room for a short message.
    const float em = static_cast<float>(t->fontSize), h = 1.25f * em;
    const size_t n = t->text.empty() ? kNominalGlyphs : glyphs(t->text);
    size = t->box.x > 0 ? Vec2(t->box.x, std::max(t->box.y, h)) : Vec2(0.62f * em * static_cast<float>(n), h);
  }
  if (size.x <= 0 || size.y <= 0) return false;
  lo = {-size.x * pivot.x, -size.y * pivot.y};
  hi = lo + size;
  return true;
}

bool coversPicture(const UiBox& b) { return b.x1 - b.x0 >= Engine::kWidth - 1 && b.y1 - b.y0 >= Engine::kHeight - 1; }

void addSubtree(const GameObject& o, UiBox& out) {
  Vec2 lo, hi;
  if (localRect(o, lo, hi)) {
    UiBox r;
    for (Vec2 c : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) r.add(o.toWorld(c));
    if (!coversPicture(r)) out.add(r);
  }
  for (const GameObject* c : o.children()) addSubtree(*c, out);
}

bool onStage(const UiBox& b) { return !b.empty && b.overlaps(kPicture); }

bool showsNothing(const GameObject& o) {
  if (!o.activeSelf() || o.alpha <= 0.001f) return true;
  if (auto* t = o.get<Text>(); t && !t->text.empty()) return false;
  for (auto* v : o.getAll<Visual>())
    if (v->enabled && v->color.a > 0.001f) return false;
  for (const GameObject* c : o.children())
    if (!showsNothing(*c)) return false;
  return true;
}

bool dims(const GameObject& o) {
  Vec2 lo, hi;
  if (o.get<Visual>() && localRect(o, lo, hi)) {
    UiBox r;
    r.add(o.toWorld(lo));
    r.add(o.toWorld(hi));
    if (coversPicture(r)) return true;
  }
  for (const GameObject* c : o.children())
    if (dims(*c)) return true;
  return false;
}

bool hiddenAtRest(const GameObject& piece) {
  UiBox rest;
  addSubtree(piece, rest);
  return showsNothing(piece) || !onStage(rest);
}

// How far a box passes each edge of the picture, never below zero.
float overflow(const UiBox& b) {
  return std::max({0.0f, -kHalfW - b.x0, b.x1 - kHalfW, -kHalfH - b.y0, b.y1 - kHalfH});
}

struct Piece {
  GameObject* obj;
  UiBox box;
  Vec2 pivot;
  float k;
  bool strip;
  bool overlay;  // hidden until called up: a menu, a toast, a sliding panel
  bool modal;    // an overlay that dims the whole picture: it may cover whatever lies beneath
  int group = -1;
  UiBox at(float z) const { return box.zoomed(pivot, strip ? Vec2(1, z) : Vec2(z, z)); }
  bool fits(float z) const { return overflow(at(z)) <= overflow(box) + kSlack; }
};

// How deep two boxes run into each other: the smaller of their overlaps across and along.
float depth(const UiBox& a, const UiBox& b) {
  if (!a.overlaps(b)) return 0;
  return std::min(std::min(a.x1, b.x1) - std::max(a.x0, b.x0), std::min(a.y1, b.y1) - std::max(a.y0, b.y0));
}

// Pieces that grow alike about the same point keep their arrangement; any others must not run
// into each other deeper than they were authored to (most not at all).
bool contains(const UiBox& outer, const UiBox& inner) {
  return inner.x0 >= outer.x0 - kSlack && inner.x1 <= outer.x1 + kSlack && inner.y0 >= outer.y0 - kSlack &&
         inner.y1 <= outer.y1 + kSlack;
}

// A group grows alike about one point and keeps its arrangement. What sat on another piece
// stays on it; any others must not run into each other deeper than they were authored to.
bool collide(const Piece& a, const Piece& b) {
  if (a.group == b.group || a.modal || b.modal) return false;
  const UiBox za = a.at(a.k), zb = b.at(b.k);
  if (contains(a.box, b.box)) return !contains(za, zb);
  if (contains(b.box, a.box)) return !contains(zb, za);
  return depth(za, zb) > depth(a.box, b.box) + kSlack;
}

// What a piece grows over on the map: a thing that catches taps there (a pad site, a gun) must
// not be newly covered, nor covered deeper than it was authored to be.
bool covers(const Piece& p, const UiBox& spot) {
  if (p.modal || contains(p.box, spot)) return false;
  return depth(p.at(p.k), spot) > depth(p.box, spot) + kSlack;
}

bool coversAny(const Piece& p, const std::vector<UiBox>& spots) {
  return std::any_of(spots.begin(), spots.end(), [&](const UiBox& s) { return covers(p, s); });
}

// The canvas boxes of the world objects a tap can reach, where they lie in the picture; hidden
// ones too, as pad sites still catch taps while they are not drawn.
std::vector<UiBox> tapSpots(const Scene& scene) {
  std::vector<UiBox> out;
  if (!Engine::alive()) return out;
  const Engine& e = Engine::get();
  scene.each(
      [&](GameObject& o) {
        Vec2 tl, br;
        if (o.ui || !Picking::catchesTaps(o) || !e.tapBox(o, tl, br)) return;
        UiBox b;
        b.add(Vec2(tl.x - kHalfW, kHalfH - tl.y));
        b.add(Vec2(br.x - kHalfW, kHalfH - br.y));
        if (onStage(b) && !coversPicture(b)) out.push_back(b);
      },
      true);
  return out;
}

void shrink(Piece& p) { p.k = std::max(UiScale::kMin, std::round((p.k - kStep) / kStep) * kStep); }

// The pieces of one row (or column) against the same edge or corner grow as one, so the row keeps
// its spacing and its sizes.
bool sameRow(const Piece& a, const Piece& b) {
  if (a.strip || b.strip || a.overlay || b.overlay || !(a.pivot == b.pivot)) return false;
  // Lines of a stacked label (a header over its subtitle) are one row too.
  constexpr float kNear = 8;
  if (a.pivot.y != 0) return a.box.y0 < b.box.y1 + kNear && b.box.y0 < a.box.y1 + kNear;
  if (a.pivot.x != 0) return a.box.x0 < b.box.x1 + kNear && b.box.x0 < a.box.x1 + kNear;
  return a.box.overlaps(b.box);
}

void formGroups(std::vector<Piece>& pieces) {
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i].group = static_cast<int>(i);
  // Joined until nothing changes, so rows link through their neighbours.
  for (bool changed = true; changed;) {
    changed = false;
    for (Piece& a : pieces)
      for (Piece& b : pieces)
        if (a.group != b.group && sameRow(a, b)) {
          const int g = std::min(a.group, b.group);
          for (Piece& p : pieces)
            if (p.group == a.group || p.group == b.group) p.group = g;
          changed = true;
        }
  }
}

void shrinkGroup(std::vector<Piece>& pieces, const Piece& of) {
  // Whole steps, so the figures stay round (1.25, not 1.2500002).
  const float k = std::max(UiScale::kMin, std::round((of.k - kStep) / kStep) * kStep);
  for (Piece& p : pieces)
    if (p.group == of.group) p.k = k;
}

// Lowers the zoom of the groups whose pieces leave the picture or run into each other, step by
// step, until none does; at zoom 1 every piece is where it was authored, so this always ends.
void settle(std::vector<Piece>& pieces, const std::vector<UiBox>& spots) {
  for (bool changed = true; changed;) {
    changed = false;
    for (Piece& p : pieces)
      if (p.k > UiScale::kMin && (!p.fits(p.k) || (!p.strip && coversAny(p, spots))))
        shrinkGroup(pieces, p), changed = true;
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        const Piece &a = pieces[i], &b = pieces[j];
        // Strips follow what sits on them afterwards.
        if (a.strip || b.strip) continue;
        if (a.k <= UiScale::kMin && b.k <= UiScale::kMin) continue;
        if (!collide(a, b)) continue;
        // The larger one gives way first; equals both do.
        const Piece pa = a, pb = b;
        if (pa.k >= pb.k) shrinkGroup(pieces, pa);
        if (pb.k >= pa.k) shrinkGroup(pieces, pb);
        changed = true;
      }
  }
}

// A strip backs what sits on it: it grows as tall as the tallest of those.
float stripZoom(const Piece& s, const std::vector<Piece>& pieces) {
  float k = UiScale::kMin;
  for (const Piece& p : pieces)
    if (!p.strip && !p.overlay && p.pivot.y == s.pivot.y && p.box.overlaps(s.box)) k = std::max(k, p.k);
  return k;
}
}  // namespace

void UiBox::add(Vec2 p) {
  if (empty) {
    x0 = x1 = p.x;
    y0 = y1 = p.y;
    empty = false;
    return;
  }
  x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
}

void UiBox::add(const UiBox& b) {
  if (b.empty) return;
  add(Vec2(b.x0, b.y0));
  add(Vec2(b.x1, b.y1));
}

bool UiBox::overlaps(const UiBox& b) const {
  return !empty && !b.empty && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
}

UiBox UiBox::zoomed(Vec2 p, Vec2 k) const {
  if (empty) return *this;
  return {p.x + (x0 - p.x) * k.x, p.y + (y0 - p.y) * k.y, p.x + (x1 - p.x) * k.x, p.y + (y1 - p.y) * k.y, false};
}

UiBox UiScale::reach(GameObject& piece) {
  UiBox out, rest;
  addSubtree(piece, rest);
  if (onStage(rest)) out.add(rest);
  auto* anim = piece.get<Animator>();
  if (!anim) return out;
  const Vec2 pos = piece.localPos, scale = piece.localScale;
  for (const Animator::State& s : anim->states) {
    if (!s.hasPos && !s.hasScale) continue;
    piece.localPos = s.hasPos ? s.pos : pos;
    piece.localScale = s.hasScale ? s.scale : scale;
    UiBox pose;
    addSubtree(piece, pose);
    if (onStage(pose)) out.add(pose);
  }
  piece.localPos = pos;
  piece.localScale = scale;
  return out;
}

Vec2 UiScale::anchorOf(const UiBox& b) {
  // The outer thirds of the picture belong to its edges.
  auto side = [](float lo, float hi, float half) {
    float c = (lo + hi) / 2;
    return c < -half / 3 ? -half : c > half / 3 ? half : 0.0f;
  };
  return {side(b.x0, b.x1, kHalfW), side(b.y0, b.y1, kHalfH)};
}

void UiScale::applyToCanvas(GameObject& canvas, float factor, const std::vector<UiBox>& tapSpots) {
  const float target = std::clamp(factor, kMin, kMax);
  std::vector<Piece> pieces;
  for (GameObject* c : canvas.children()) {
    c->zoom = {1, 1};
    c->zoomPivot = {};
  }
  for (GameObject* c : canvas.children()) {
    UiBox b = reach(*c);
    if (b.empty || coversPicture(b)) continue;
    bool strip = b.x1 - b.x0 >= Engine::kWidth - 1;
    Vec2 pivot = anchorOf(b);
    if (strip) pivot.x = 0;
    const bool overlay = hiddenAtRest(*c);
    pieces.push_back({c, b, pivot, strip ? kMin : target, strip, overlay, overlay && dims(*c)});
  }
  formGroups(pieces);
  settle(pieces, tapSpots);
  for (Piece& s : pieces) {
    if (!s.strip) continue;
    s.k = stripZoom(s, pieces);
    // Strips lie behind: they only must not reach over a piece they stood clear of.
    for (const Piece& p : pieces)
      while (!p.strip && s.k > kMin && collide(s, p)) shrink(s);
    while (s.k > kMin && coversAny(s, tapSpots)) shrink(s);
  }
  for (const Piece& p : pieces) {
    p.obj->zoom = p.strip ? Vec2(1, p.k) : Vec2(p.k, p.k);
    p.obj->zoomPivot = p.pivot;
  }
}

float UiScale::factor() { return Engine::alive() ? Engine::get().part<Applied>().factor : kMin; }

void UiScale::apply(Scene& scene, float factor) {
  if (Engine::alive()) Engine::get().part<Applied>().factor = factor;
  const std::vector<UiBox> spots = tapSpots(scene);
  for (GameObject* root : scene.roots())
    if (root->ui) applyToCanvas(*root, factor, spots);
}

}  // namespace dl
