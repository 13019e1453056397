/*
 * Caches which legs of a route come within a gun's range, so that the search can skip units on the
 * others. legs_[k] stands for the leg from point k - 1 to point k, and is worked out again only
 * when the position, range or a route point changes.
 */
#include "units/RouteReach.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace {

// Far more than a walking unit strays from its leg through rounding.
constexpr double kMargin = 0.1;

double distanceToLeg(dl::Vec2 p, dl::Vec2 a, dl::Vec2 b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double px = double(p.x) - a.x, py = double(p.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the leg; two equal points give 0, the distance to a.
  const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace

bool RouteReach::same(dl::Vec2 at, float range, const std::vector<dl::GameObject*>& route) const {
  if (!(at == at_) || range != range_ || route.size() != points_.size()) return false;
  for (size_t i = 0; i < route.size(); ++i)
    if (!route[i] || !(route[i]->position() == points_[i])) return false;
  return true;
}

void RouteReach::update(dl::Vec2 at, float range, const std::vector<dl::GameObject*>& route) {
  if (same(at, range, route)) return;
  at_ = at;
  range_ = range;
  points_.clear();
  legs_.clear();
  for (dl::GameObject* p : route) {
    if (!p) {  // a route with a hole: every leg stays in reach
      points_.clear();
      legs_.clear();
      // No real range equals -1, so same() fails and the next update() tries again.
      range_ = -1;
      return;
    }
    points_.push_back(p->position());
  }
  // Entry 0 has no leg before it and stays in reach.
  legs_.assign(points_.size(), 1);
  for (size_t k = 1; k < points_.size(); ++k)
    legs_[k] = distanceToLeg(at, points_[k - 1], points_[k]) < double(range) + kMargin ? 1 : 0;
}
