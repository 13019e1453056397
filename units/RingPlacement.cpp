/*
 * Chooses the option ring's place in world units. measure() collects the view, the option boxes
 * around the ring's centre and the canvas boxes that catch taps; place() then tests both sides of
 * the site against them. The boxes are a snapshot, so a changed canvas needs a new measure().
 */
#include "units/RingPlacement.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "platform/ui/Picking.h"
#include "units/SpriteClick.h"

RingPlacement::Spot RingPlacement::place(dl::Vec2 site, int side) const {
  const dl::Vec2 sides[2] = {slid({site.x, site.y + static_cast<float>(side)}),
                             slid({site.x, site.y - static_cast<float>(side)})};
  for (dl::Vec2 c : sides)
    if (clear(c, controls) && clear(c, panels)) return {c, false};
  // Reached only when neither side is clear of the panel too, so the other side wins over covering
  // the panel.
  for (dl::Vec2 c : sides)
    if (clear(c, controls)) return {c, true};
  // Nothing fits, so the asked side is used as it is.
  return {sides[0], false};
}

dl::Vec2 RingPlacement::slid(dl::Vec2 centre) const {
  if (options.empty()) return centre;
  float x0 = options[0].x0, x1 = options[0].x1;
  for (const Box& b : options) x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1);
  // With the view starting at -5 and the options at -1, a centre of -4.5 moves to -4.
  if (centre.x + x0 < view.x0) centre.x = view.x0 - x0;
  else if (centre.x + x1 > view.x1) centre.x = view.x1 - x1;
  return centre;
}

bool RingPlacement::clear(dl::Vec2 centre, const std::vector<Box>& of) const {
  for (const Box& o : options) {
    const Box b = o.moved(centre);
    // Leaving the view rules a place out even when there are no boxes to avoid.
    if (!b.within(view)) return false;
    for (const Box& c : of)
      if (b.overlaps(c)) return false;
  }
  return true;
}

namespace {
RingPlacement::Box worldBox(const dl::Engine& e, dl::Vec2 topLeft, dl::Vec2 bottomRight) {
  const dl::Vec2 a = e.screenToWorld(topLeft), b = e.screenToWorld(bottomRight);
  // Screen y grows downward and world y upward, so the lower edge comes from bottomRight.
  return {a.x, b.y, b.x, a.y};
}

// Each option below the ring, placed as it is when the ring rests at scale 1, where a player taps
// it (the ring pops open from a smaller scale).
void addOptions(RingPlacement& r, const dl::GameObject& ring, const dl::GameObject& o) {
  auto* s = o.get<dl::SpriteRenderer>();
  if (o.get<SpriteClick>() && s) {
    dl::Vec2 at;
    // Stops below the ring, which keeps the box relative to its centre.
    for (const dl::GameObject* p = &o; p && p != &ring; p = p->parent()) at += p->localPos;
    const dl::Vec2 size = s->drawSize();
    const dl::Vec2 half{size.x * o.localScale.x / 2, size.y * o.localScale.y / 2};
    r.options.push_back({at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y});
  }
  for (const dl::GameObject* c : o.children()) addOptions(r, ring, *c);
}
}  // namespace

RingPlacement RingPlacement::measure(dl::Engine& e, const dl::GameObject& ring, const dl::GameObject* panel) {
  RingPlacement r;
  r.view = worldBox(e, {0, 0}, {dl::Engine::kWidth, dl::Engine::kHeight});
  addOptions(r, ring, ring);
  e.scene().each(
      [&](dl::GameObject& o) {
        dl::Vec2 tl, br;
        if (!o.ui || !dl::Picking::catchesTaps(o) || !e.tapBox(o, tl, br)) return;
        const bool inPanel = panel && (&o == panel || o.isDescendantOf(panel));
        (inPanel ? r.panels : r.controls).push_back(worldBox(e, tl, br));
      },
      true);
  return r;
}
