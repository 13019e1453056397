/*
 * Tracks where along its route each unit was last within a gun's range, and reports on those that
 * got through. begin empties the records, observe updates them from the living units, gotThrough
 * copies a unit's record into the leaks, and finish turns distances into percents and adds the
 * uncovered stretches. Records are indexed by eid and hold a distance from the route's start, or
 * -1 if no gun was seen to reach the unit. Ground and air have separate routes and guns.
 */
#include "battle/LeakWatch.h"

#include <algorithm>
#include <cmath>

#include "battle/MissionController.h"
#include "platform/core/GameObject.h"
#include "units/Enemy.h"
#include "units/Gun.h"

namespace {

// Into a list the caller keeps, so that a frame's watch reuses its buffers.
void fillPoints(const std::vector<dl::GameObject*>& route, std::vector<dl::Vec2>& out) {
  out.clear();
  for (const dl::GameObject* p : route)
    if (p) out.push_back(p->position());
}

std::vector<dl::Vec2> points(const std::vector<dl::GameObject*>& route) {
  std::vector<dl::Vec2> out;
  fillPoints(route, out);
  return out;
}

// The guns that can fire at units of that route.
void fillReaches(const MissionController& m, bool air, std::vector<LeakWatch::Reach>& out) {
  out.clear();
  for (const auto& [site, h] : m.session.at_guns)
    if (const Gun* g = h.get(); g && (air ? g->air : g->ground)) out.push_back({g->obj().position(), g->range});
}

std::vector<LeakWatch::Reach> reaches(const MissionController& m, bool air) {
  std::vector<LeakWatch::Reach> out;
  fillReaches(m, air, out);
  return out;
}

bool inReach(dl::Vec2 p, const std::vector<LeakWatch::Reach>& guns) {
  return std::any_of(guns.begin(), guns.end(),
                     [p](const LeakWatch::Reach& g) { return (p - g.at).length() < g.range; });
}

int percent(float distance, float total) {
  // Rounds to the nearest whole percent: 50 of 80 is 62.5 and gives 63. A route without length
  // gives 0 instead of dividing by zero.
  return total <= 0 ? 0 : std::clamp(static_cast<int>(std::lround(distance / total * 100)), 0, 100);
}

// The point that lies `distance` along the route.
dl::Vec2 pointAt(const std::vector<dl::Vec2>& route, float distance) {
  for (size_t i = 1; i < route.size(); ++i) {
    const float leg = (route[i] - route[i - 1]).length();
    // With legs of 100 and 50, a distance of 120 leaves 20 for the second leg and lands 0.4 of the
    // way along it. Testing leg > 0 keeps coinciding points from dividing by zero.
    if (distance <= leg && leg > 0) return route[i - 1] + (route[i] - route[i - 1]) * (distance / leg);
    distance -= leg;
  }
  return route.empty() ? dl::Vec2() : route.back();
}

}  // namespace

void LeakWatch::begin() {
  lastCovered_.clear();
  leaks_.clear();
  groundCame_ = airCame_ = false;
}

void LeakWatch::observe(MissionController& m) {
  fillPoints(m.stage.path, ground_);
  fillPoints(m.stage.air_path, air_);
  fillReaches(m, false, groundGuns_);
  fillReaches(m, true, airGuns_);
  for (auto& h : m.stage.cen) {
    const Enemy* e = h.get();
    if (!e || e->health <= 0 || e->eid < 0) continue;
    (e->air ? airCame_ : groundCame_) = true;
    const size_t id = static_cast<size_t>(e->eid);
    // Ids skipped on the way are filled with -1, so they read as not covered yet.
    if (id >= lastCovered_.size()) lastCovered_.resize(id + 1, -1);
    // A unit out of reach keeps its old value, which is what makes the record the last covered
    // place.
    if (!inReach(e->obj().position(), e->air ? airGuns_ : groundGuns_)) continue;
    lastCovered_[id] = along(e->air ? air_ : ground_, e->waypoint(), e->obj().position());
  }
}

void LeakWatch::gotThrough(const Enemy& e, const std::string& kind) {
  const size_t id = static_cast<size_t>(std::max(e.eid, 0));
  leaks_.push_back({kind, e.air, id < lastCovered_.size() ? lastCovered_[id] : -1});
}

LeakReport LeakWatch::finish(int phase, const MissionController& m) const {
  LeakReport r;
  r.phase = phase;
  const std::vector<dl::Vec2> ground = points(m.stage.path), air = points(m.stage.air_path);
  for (const Leak& l : leaks_) {
    // -1 stays apart from 0, which is a real place: the route's start.
    const int lost = l.lost < 0 ? -1 : percent(l.lost, length(l.air ? air : ground));
    auto it = std::find_if(r.through.begin(), r.through.end(), [&](auto& t) { return t.kind == l.kind; });
    if (it == r.through.end()) it = r.through.insert(r.through.end(), {l.kind, l.air, 0, -1});
    ++it->count;
    // Leaks of one kind lost at 40, -1 and 64 give a count of 3 and a lostAt of 64; the -1 gives
    // way to any real place.
    it->lostAt = std::max(it->lostAt, lost);
  }
  for (bool isAir : {false, true}) {
    // A route that no unit was seen on is left out, however bare of guns it is.
    if (!(isAir ? airCame_ : groundCame_)) continue;
    for (auto [from, to] : gaps(isAir ? air : ground, reaches(m, isAir))) r.uncovered.push_back({isAir, from, to});
  }
  return r;
}

float LeakWatch::length(const std::vector<dl::Vec2>& route) {
  float total = 0;
  for (size_t i = 1; i < route.size(); ++i) total += (route[i] - route[i - 1]).length();
  return total;
}

float LeakWatch::along(const std::vector<dl::Vec2>& route, int waypoint, dl::Vec2 at) {
  if (waypoint <= 0 || route.empty()) return 0;
  // waypoint is taken as the index of the point ahead. Capping it at the route's size keeps the
  // loop in bounds, and a unit past the last point gets the full length.
  const size_t next = std::min(static_cast<size_t>(waypoint), route.size());
  float done = 0;
  for (size_t i = 1; i < next; ++i) done += (route[i] - route[i - 1]).length();
  if (next >= route.size()) return done;
  const float leg = (route[next] - route[next - 1]).length();
  // The straight distance from the point behind, capped at the leg so that a unit off the line
  // cannot count beyond the next point.
  return done + std::min((at - route[next - 1]).length(), leg);
}

std::vector<std::pair<int, int>> LeakWatch::gaps(const std::vector<dl::Vec2>& route, const std::vector<Reach>& guns) {
  std::vector<std::pair<int, int>> out;
  const float total = length(route);
  if (route.size() < 2 || total <= 0) return out;
  // Samples each whole percent and joins neighbours that no gun reaches: misses at 0, 1, 2 and 40
  // give {0, 2} and {40, 40}. With no guns the result is {0, 100}.
  for (int p = 0; p <= 100; ++p) {
    if (inReach(pointAt(route, total * static_cast<float>(p) / 100), guns)) continue;
    if (!out.empty() && out.back().second == p - 1) out.back().second = p;
    else out.push_back({p, p});
  }
  return out;
}
