/*
 * Turns drags, flicks, wheel notches and page requests into one clamped offset that is added to
 * the content's authored position. measure() records that position and the offset's limits, so it
 * has to run before anything moves; start() calls it, and beginDrag(), glideTo(), wheel() and
 * update() do so if it has not run yet. A drag moves the content at once, while a glide or a flick
 * only sets a target or a speed that update() works off frame by frame. The static functions near
 * the end use screen boxes to tell how much of an object the views around it leave visible.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"

namespace dl {

namespace {
constexpr float kFriction = 4;       // per second: a flick coasts for about a second
constexpr float kRestSpeed = 8;      // local units per second
constexpr float kGlideRate = 14;     // per second, for page snaps and jumps
constexpr float kWheelStep = 60;     // local units per wheel notch
constexpr float kFlickLook = 0.18f;  // seconds of a flick's speed that count toward the next page

// Screen y runs down from the top left, canvas y runs up from the centre, so screen (0, 0) becomes
// (-kWidth / 2, kHeight / 2).
Vec2 canvasPoint(Vec2 screen) { return {screen.x - Engine::kWidth / 2.0f, Engine::kHeight / 2.0f - screen.y}; }

Vec2 along(Vec2 v, bool x, bool y) { return {x ? v.x : 0, y ? v.y : 0}; }
}  // namespace

void ScrollView::describe(Fields& f) {
  f.ref("content", content);
  f.val("horizontal", horizontal);
  f.val("vertical", vertical);
  f.val("paged", paged);
  f.val("size", size);
}

void ScrollView::start() { measure(); }

Vec2 ScrollView::viewSize() const {
  if (size.x > 0 && size.y > 0) return size;
  return Engine::get().areaOf(obj());
}

// The offsets that keep the viewport on the content: the scene's own placement is always one of
// them, and the content may move as far as it reaches past the viewport.
void ScrollView::measure() {
  measured_ = true;
  lo_ = hi_ = {};
  if (!content) return;
  // Every later position is base_ plus the offset, so measuring again after the content has moved
  // would take the moved place for the authored one.
  base_ = content->localPos;
  const Vec2 half = viewSize() / 2;
  if (paged) {
    const int n = static_cast<int>(content->children().size());
    lo_ = pageOffset(std::max(0, n - 1));
    hi_ = pageOffset(0);
    // Vertical pages have positive offsets: three pages 600 high give 1200 for the last and 0 for
    // the first. The swap restores lo <= hi, which std::clamp requires.
    if (lo_.y > hi_.y) std::swap(lo_.y, hi_.y);
    return;
  }
  Vec2 bmin{1e9f, 1e9f}, bmax{-1e9f, -1e9f};
  const Engine& e = Engine::get();
  auto visit = [&](auto&& self, const GameObject& o) -> void {
    Vec2 area = e.areaOf(o);
    if ((o.get<Visual>() || o.get<Text>()) && area.x > 0 && area.y > 0) {
      for (Vec2 c : {Vec2(-area.x / 2, -area.y / 2), Vec2(area.x / 2, area.y / 2)}) {
        // The corners are taken into the view's own space, so they can be compared with half the
        // viewport below.
        Vec2 p = obj().toLocal(o.toWorld(c));
        bmin = {std::min(bmin.x, p.x), std::min(bmin.y, p.y)};
        bmax = {std::max(bmax.x, p.x), std::max(bmax.y, p.y)};
      }
    }
    for (const GameObject* ch : o.children()) self(self, *ch);
  };
  visit(visit, *content);
  // Nothing drawable was found, so both limits stay zero and the content cannot move.
  if (bmin.x > bmax.x) return;
  // With a viewport 400 high and content from y = -700 to 200, lo.y is min(0, 200 - 200) = 0 and
  // hi.y is max(0, -200 + 700) = 500. Zero always stays within the limits, even for content
  // smaller than the viewport.
  lo_ = {std::min(0.0f, half.x - bmax.x), std::min(0.0f, half.y - bmax.y)};
  hi_ = {std::max(0.0f, -half.x - bmin.x), std::max(0.0f, -half.y - bmin.y)};
}

Vec2 ScrollView::pageOffset(int page) const {
  const Vec2 s = viewSize();
  return horizontal ? Vec2(-s.x * static_cast<float>(page), 0) : Vec2(0, s.y * static_cast<float>(page));
}

int ScrollView::pages() const { return content ? std::max(1, static_cast<int>(content->children().size())) : 1; }

int ScrollView::page() const {
  const Vec2 s = viewSize();
  // Rounds to the nearest page, also in the middle of a move: an x offset of -900 with pages 400
  // wide gives 2.25, so page 2.
  const float k = horizontal ? -offset_.x / s.x : offset_.y / s.y;
  return std::clamp(static_cast<int>(std::lround(k)), 0, pages() - 1);
}

Vec2 ScrollView::clamped(Vec2 o) const {
  o = along(o, horizontal, vertical);
  return {std::clamp(o.x, lo_.x, hi_.x), std::clamp(o.y, lo_.y, hi_.y)};
}

void ScrollView::apply() {
  if (content) content->localPos = base_ + offset_;
}

void ScrollView::showPage(int p) { glideTo(pageOffset(std::clamp(p, 0, pages() - 1))); }

void ScrollView::glideTo(Vec2 o) {
  if (!measured_) measure();
  // Clamping the target keeps the whole glide in range, and clearing the speed stops an earlier
  // flick from resuming once the glide ends.
  target_ = clamped(o);
  gliding_ = true;
  velocity_ = {};
}

void ScrollView::update() {
  if (!measured_) measure();
  if (dragging_ || !content) return;
  const float dt = Engine::get().deltaTime();
  if (gliding_) {
    // The exponential makes the glide independent of the frame rate: at dt = 0.05 it covers 1 -
    // exp(-0.7), about half of what remains. It would never quite arrive, hence the snap below.
    offset_ = offset_ + (target_ - offset_) * (1 - std::exp(-kGlideRate * dt));
    if (distance(offset_, target_) < 0.5f) {
      offset_ = target_;
      gliding_ = false;
    }
  } else if (velocity_.length() > 0) {
    Vec2 next = offset_ + velocity_ * dt;
    offset_ = clamped(next);
    // Clamping leaves an in-range value untouched, so a difference means that this axis hit its
    // limit; the other axis coasts on.
    if (offset_.x != next.x) velocity_.x = 0;  // the edge stops it dead
    if (offset_.y != next.y) velocity_.y = 0;
    velocity_ = velocity_ * std::exp(-kFriction * dt);
    if (velocity_.length() < kRestSpeed) velocity_ = {};
  }
  // Runs at rest too, so a position that other code gives the content is overwritten here.
  apply();
}

Vec2 ScrollView::toLocal(Vec2 screenDelta) const {
  const GameObject& o = obj();
  // Subtracting two converted points cancels the object's position and leaves its scale and
  // rotation. On an unscaled, unrotated object a screen delta of (0, 10) becomes (0, -10).
  Vec2 a = o.toLocal(canvasPoint({0, 0})), b = o.toLocal(canvasPoint(screenDelta));
  return b - a;
}

void ScrollView::beginDrag() {
  if (!measured_) measure();
  dragging_ = true;
  gliding_ = false;
  velocity_ = {};
  dragPage_ = page();
}

void ScrollView::dragBy(Vec2 screenDelta) {
  // Movement past an edge is dropped, not stored, so the content follows at once when the pointer
  // turns back.
  offset_ = clamped(offset_ + toLocal(screenDelta));
  apply();
}

// A paged view settles on the page the drag and the flick's run point to, at most one page on
// from where the drag began; a free view coasts.
void ScrollView::endDrag(Vec2 screenVelocity) {
  dragging_ = false;
  Vec2 v = along(toLocal(screenVelocity), horizontal, vertical);
  if (!paged) {
    velocity_ = v;
    return;
  }
  const Vec2 s = viewSize();
  // With pages 400 wide, a drag from page 0 to x = -100 released at -1000 per second looks ahead
  // to -280, which is 0.7 and rounds to page 1; without the flick, 0.25 would return to page 0.
  Vec2 ahead = offset_ + v * kFlickLook;
  float k = horizontal ? -ahead.x / s.x : ahead.y / s.y;
  int p = std::clamp(static_cast<int>(std::lround(k)), dragPage_ - 1, dragPage_ + 1);
  showPage(p);
}

void ScrollView::wheel(float steps) {
  if (!measured_) measure();
  gliding_ = false;
  velocity_ = {};
  // A notch up shows what lies above (or, sideways, what lies left).
  Vec2 d = vertical ? Vec2(0, -steps * kWheelStep) : Vec2(steps * kWheelStep, 0);
  if (paged) {
    showPage(page() + (steps > 0 ? -1 : 1));
    return;
  }
  offset_ = clamped(offset_ + d);
  apply();
}

void ScrollView::screenBox(const Engine& e, Vec2& topLeft, Vec2& bottomRight) const {
  const Vec2 h = viewSize() / 2;
  topLeft = {1e9f, 1e9f};
  bottomRight = {-1e9f, -1e9f};
  // All four corners are needed, as a rotated view's box can be bounded by any of them.
  for (Vec2 c : {Vec2(-h.x, -h.y), Vec2(h.x, h.y), Vec2(-h.x, h.y), Vec2(h.x, -h.y)}) {
    Vec2 s = e.toScreen(obj(), obj().toWorld(c));
    topLeft = {std::min(topLeft.x, s.x), std::min(topLeft.y, s.y)};
    bottomRight = {std::max(bottomRight.x, s.x), std::max(bottomRight.y, s.y)};
  }
}

bool ScrollView::covers(const Engine& e, Vec2 p) const {
  Vec2 a, b;
  screenBox(e, a, b);
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
}

bool ScrollView::clipOf(const Engine& e, const GameObject& o, Vec2& topLeft, Vec2& bottomRight) {
  bool clipped = false;
  for (const GameObject* a = o.parent(); a; a = a->parent()) {
    auto* v = a->get<ScrollView>();
    // A view clips only its content and what lies under it; its other children are left alone.
    if (!v || !v->content || (&o != v->content && !o.isDescendantOf(v->content))) continue;
    Vec2 tl, br;
    v->screenBox(e, tl, br);
    if (!clipped) {
      topLeft = tl;
      bottomRight = br;
      clipped = true;
    } else {
      // Nested views intersect. If they do not overlap, the box turns inside out and shownAt() is
      // false for every point.
      topLeft = {std::max(topLeft.x, tl.x), std::max(topLeft.y, tl.y)};
      bottomRight = {std::min(bottomRight.x, br.x), std::min(bottomRight.y, br.y)};
    }
  }
  return clipped;
}

bool ScrollView::shownAt(const Engine& e, const GameObject& o, Vec2 p) {
  Vec2 tl, br;
  if (!clipOf(e, o, tl, br)) return true;
  return p.x >= tl.x && p.x <= br.x && p.y >= tl.y && p.y <= br.y;
}

void ScrollView::registerOps() {
  auto& ops = Ops::get();
  ops.cls<ScrollView>();
  ops.op<ScrollView>("showPage", &ScrollView::showPage);
}

}  // namespace dl
