#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace dl {
class GameObject;
}

// Which legs of a route a gun could reach at all. A unit walks straight from one route point to
// the next, so one on a leg the gun's circle misses by a margin can be passed over without
// reading where it is. Kept until the gun, its range or a route point moves.
class RouteReach {
 public:
  // Brings the legs up to date for a gun at `at` reaching `range`; cheap while nothing moved.
  void update(dl::Vec2 at, float range, const std::vector<dl::GameObject*>& route);
  // False only when no unit on leg `key` (walking to point `key` from the one before) can be in reach.
  bool mayReach(int key) const {
    return key <= 0 || static_cast<size_t>(key) >= legs_.size() || legs_[static_cast<size_t>(key)] != 0;
  }

 private:
  bool same(dl::Vec2 at, float range, const std::vector<dl::GameObject*>& route) const;

  dl::Vec2 at_;
  float range_ = -1;
  std::vector<dl::Vec2> points_;
  std::vector<char> legs_;  // legs_[k]: the leg ending at point k may be in reach
};
