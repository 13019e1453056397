/*
 * Finds the object under a screen point by gathering what catches taps, sorting it by draw order
 * and testing each object's area in its own space from the top down. Pointer input goes through
 * tapTarget, which lifts a canvas hit to its control; whyUnreachable runs the same picking at an
 * object's centre, so its answer agrees with a real tap. Nothing is kept between calls.
 */
#include "platform/ui/Picking.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"

namespace dl {

namespace {
// The object's tap area in its own space: the control's size or the visual's, around its pivot.
bool localArea(const GameObject& o, Vec2& lo, Vec2& hi) {
  // A button's area is centred whatever pivot its visual has. An area of 200 by 80 with pivot 0.5,
  // 0.5 runs from (-100, -40) to (100, 40).
  Vec2 area = Picking::areaOf(o);
  if (area.x <= 0 || area.y <= 0) return false;
  Vec2 pivot{0.5f, 0.5f};
  if (auto* v = o.get<Visual>(); v && !o.get<Button>()) pivot = v->pivot;
  lo = {-area.x * pivot.x, -area.y * pivot.y};
  hi = lo + area;
  return true;
}

bool related(const GameObject& a, const GameObject& b) {
  for (const GameObject* p = &a; p; p = p->parent())
    if (p == &b) return true;
  return false;
}

bool contains(const Engine& e, const GameObject& o, Vec2 screen) {
  Vec2 lo, hi;
  if (!localArea(o, lo, hi)) return false;
  if (o.ui && !ScrollView::shownAt(e, o, screen)) return false;
  // Canvas space has its origin mid-screen with y up, while screen y runs down: the top left (0,
  // 0) becomes (-kWidth / 2, kHeight / 2).
  Vec2 p = o.ui ? Vec2(screen.x - Engine::kWidth / 2.0f, Engine::kHeight / 2.0f - screen.y) : e.screenToWorld(screen);
  Vec2 local = o.toLocal(p);
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}
}  // namespace

Vec2 Picking::areaOf(const GameObject& o) {
  if (auto* b = o.get<Button>(); b && (b->size.x > 0 || b->size.y > 0)) return b->size;
  if (auto* s = o.get<Slider>()) return s->size;
  if (auto* v = o.get<Visual>()) return v->drawSize();
  if (auto* t = o.get<Text>()) return t->box;
  return {};
}

bool Picking::catchesTaps(const GameObject& o) {
  if (o.groupAlpha() <= 0.001f) return false;
  if (o.ui) {
    if (o.get<Button>() || o.get<Slider>()) return true;
    auto* img = o.get<Image>();
    return img && img->enabled && img->raycast;
  }
  // A pickable sprite is a collider: it still catches taps while it is not drawn.
  auto* s = o.get<SpriteRenderer>();
  return s && s->pick;
}

bool Picking::tapBox(const Engine& e, const GameObject& o, Vec2& topLeft, Vec2& bottomRight) {
  Vec2 lo, hi;
  if (!localArea(o, lo, hi)) return false;
  // The box starts inside out so the first corner sets both ends. All four corners are taken
  // because a turned object's extremes need not be lo and hi.
  topLeft = {1e9f, 1e9f};
  bottomRight = {-1e9f, -1e9f};
  for (Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) {
    Vec2 s = e.toScreen(o, o.toWorld(corner));
    topLeft = {std::min(topLeft.x, s.x), std::min(topLeft.y, s.y)};
    bottomRight = {std::max(bottomRight.x, s.x), std::max(bottomRight.y, s.y)};
  }
  return true;
}

GameObject* Picking::pickAt(Engine& e, Vec2 screen) {
  // The world pass runs only when no canvas object was hit, so draw order never lifts a sprite
  // above the canvas.
  for (bool ui : {true, false}) {
    std::vector<std::pair<int, GameObject*>> cands;
    auto collect = [&](GameObject& o) {
      if (o.ui != ui || !catchesTaps(o)) return;
      auto* v = o.get<Visual>();
      cands.push_back({v ? v->order : 0, &o});
    };
    e.scene().each(collect, true);
    e.persistent().each(collect, true);
    // The stable sort is walked from the back, so among equal orders the one gathered last wins:
    // with orders 0, 5, 5 the third is tested first. Persistent objects are gathered after the
    // scene's and win such ties.
    std::stable_sort(cands.begin(), cands.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto it = cands.rbegin(); it != cands.rend(); ++it)
      if (contains(e, *it->second, screen)) return it->second;
  }
  return nullptr;
}

GameObject* Picking::tapTarget(Engine& e, Vec2 screen) {
  GameObject* hit = pickAt(e, screen);
  if (!hit || !hit->ui) return hit;
  // A disabled control still stops the climb, so its tap is not passed to a control further up.
  for (GameObject* o = hit; o; o = o->parent())
    if (o->get<Button>() || o->get<Slider>()) return o;
  return hit;
}

GameObject* Picking::boundControl(Engine& e, const std::string& op, const std::string* arg, bool* anyBound) {
  GameObject* target = nullptr;
  bool bound = false;
  for (Scene* s : {&e.scene(), &e.persistent()})
    s->each(
        [&](GameObject& o) {
          auto* b = o.get<Button>();
          if (target || !b || !b->bound(op, arg)) return;
          // Set before the state checks, so a null result with anyBound true means a control has
          // this binding but cannot be used now.
          bound = true;
          if (b->interactable && o.activeInHierarchy() && o.groupAlpha() > 0.001f) target = &o;
        },
        false);
  if (anyBound) *anyBound = bound;
  return target;
}

std::string Picking::whyUnreachable(Engine& e, const GameObject& o) {
  if (!o.activeInHierarchy()) return o.name + " is not active";
  if (o.groupAlpha() <= 0.001f) return o.name + " is not visible (faded out)";
  auto* b = o.get<Button>();
  auto* s = o.get<Slider>();
  if ((b && !b->interactable) || (s && !s->interactable)) return o.name + " is disabled";
  const Vec2 p = e.screenCentre(o);
  if (p.x < 0 || p.y < 0 || p.x > Engine::kWidth || p.y > Engine::kHeight) {
    char at[64];
    std::snprintf(at, sizeof at, " (at %.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return o.name + " is outside the picture" + at;
  }
  GameObject* got = tapTarget(e, p);
  if (got == &o) return "";
  // A button or slider must itself be the target; for other objects a hit on an ancestor or
  // descendant is enough.
  if (got && !b && !s && (related(*got, o) || related(o, *got))) return "";
  return o.name + " is covered by " + (got ? got->name : std::string("nothing that catches taps"));
}

}  // namespace dl
