#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/LeakReport.h"
#include "platform/core/Math.h"

class Enemy;
class MissionController;

// Watches a running phase for the leak report: for each unit, how far along its route a gun last
// had it in range; for each unit that gets through, its kind. It only reads the battle, so the
// battle plays the same with it or without it.
class LeakWatch {
 public:
  // A gun's reach, as the report sees it.
  struct Reach {
    dl::Vec2 at;
    float range = 0;
  };

  // A phase starts: the last phase's units are forgotten.
  void begin();
  // Once a frame of a running phase, after the units moved.
  void observe(MissionController& m);
  void gotThrough(const Enemy& e, const std::string& kind);
  // The report of the phase that just ended.
  LeakReport finish(int phase, const MissionController& m) const;

  // Route geometry, in world units along the route's legs.
  static float length(const std::vector<dl::Vec2>& route);
  // How far along the route a unit at `at` is, heading for waypoint `waypoint`.
  static float along(const std::vector<dl::Vec2>& route, int waypoint, dl::Vec2 at);
  // The stretches of the route no gun reaches, in whole percents [from, to], sampled at each percent.
  static std::vector<std::pair<int, int>> gaps(const std::vector<dl::Vec2>& route, const std::vector<Reach>& guns);

 private:
  struct Leak {
    std::string kind;
    bool air = false;
    float lost = -1;  // route distance, -1: never in range
  };

  std::vector<float> lastCovered_;  // by unit id
  // The routes' points and the guns' reaches of the frame observed last, kept for their buffers.
  std::vector<dl::Vec2> ground_, air_;
  std::vector<Reach> groundGuns_, airGuns_;
  std::vector<Leak> leaks_;
  bool groundCame_ = false, airCame_ = false;
};
