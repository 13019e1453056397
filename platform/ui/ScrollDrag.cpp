/*
 * Turns a press into a scroll: press gathers the views under the point, move picks one once the
 * pointer has travelled far enough, and release hands it the speed of the last moments. While move
 * or release returns true the scroll owns the press, and the caller drops its tap. The wheel picks
 * its view afresh and leaves the press state alone.
 */
#include "platform/ui/ScrollDrag.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/ScrollView.h"

namespace dl {

namespace {
constexpr float kSlop = 10;           // logical pixels before a press is a drag
constexpr double kFlickWindow = 0.1;  // seconds of motion that make a release's speed
}  // namespace

// Views under the point, innermost first, that nothing drawn above covers: what a tap there hits
// is inside the view, holds it, or is nothing at all.
std::vector<Handle<ScrollView>> ScrollDrag::viewsAt(Engine& e, Vec2 screen) {
  GameObject* hit = e.pickAt(screen);
  std::vector<std::pair<int, ScrollView*>> found;
  for (Scene* s : {&e.scene(), &e.persistent()}) {
    for (Behaviour* b : s->behaviours(true)) {
      auto* v = dynamic_cast<ScrollView*>(b);
      if (!v || !v->enabled || !v->content || !v->covers(e, screen) || !ScrollView::shownAt(e, v->obj(), screen))
        continue;
      const GameObject& o = v->obj();
      if (hit && hit != &o && !hit->isDescendantOf(&o) && !o.isDescendantOf(hit)) continue;
      int depth = 0;
      // Depth counts the object and its ancestors, so a nested view sorts ahead of the one holding
      // it.
      for (const GameObject* a = &o; a; a = a->parent()) ++depth;
      found.push_back({depth, v});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<Handle<ScrollView>> out;
  out.reserve(found.size());
  for (auto& f : found) out.emplace_back(f.second);
  return out;
}

void ScrollDrag::press(Engine& e, Vec2 screen) {
  chain_ = viewsAt(e, screen);
  active_ = {};
  pressed_ = !chain_.empty();
  start_ = last_ = screen;
  samples_ = {{e.time(), screen}};
}

bool ScrollDrag::move(Engine& e, Vec2 screen) {
  if (!pressed_) return false;
  if (!active_.get()) {
    // Measured from the press, not the last move, so small steps add up: 6 pixels and then 6 more
    // the same way start a drag. An exact diagonal counts as vertical.
    const Vec2 d = screen - start_;
    if (d.length() < kSlop) return false;
    const bool alongX = std::abs(d.x) > std::abs(d.y);
    for (auto& h : chain_)
      if (ScrollView* v = h.get(); v && v->scrolls(alongX)) {
        active_ = v;
        break;
      }
    if (!active_.get()) {
      pressed_ = false;  // nothing scrolls this way: the press stays what it was
      return false;
    }
    active_->beginDrag();
  }
  // last_ is still the press point on the first drag step, so the view also moves by the distance
  // spent reaching kSlop.
  active_->dragBy(screen - last_);
  last_ = screen;
  samples_.push_back({e.time(), screen});
  // After a rest longer than the window only the newest sample is left, and velocity gives zero:
  // no flick.
  std::erase_if(samples_, [&](const Sample& s) { return s.time < e.time() - kFlickWindow - 1e-6; });
  return true;
}

Vec2 ScrollDrag::velocity() const {
  if (samples_.size() < 2) return {};
  const Sample &a = samples_.front(), &b = samples_.back();
  const double dt = b.time - a.time;
  // 30 pixels in 0.05 seconds give 600 per second; samples sharing one time give zero instead of a
  // division by zero.
  return dt > 0 ? (b.pos - a.pos) / static_cast<float>(dt) : Vec2();
}

bool ScrollDrag::release(Engine& e, Vec2 screen) {
  const bool dragged = active_.get() != nullptr;
  if (dragged) {
    // Adds the release point to the samples before the speed is taken.
    move(e, screen);
    active_->endDrag(velocity());
  }
  active_ = {};
  chain_.clear();
  pressed_ = false;
  return dragged;
}

void ScrollDrag::wheel(Engine& e, Vec2 screen, float steps) {
  auto chain = viewsAt(e, screen);
  for (bool alongX : {false, true})
    for (auto& h : chain)
      if (ScrollView* v = h.get(); v && v->scrolls(alongX)) {
        v->wheel(steps);
        return;
      }
}

}  // namespace dl
