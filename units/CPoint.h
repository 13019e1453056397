#pragma once
#include "platform/core/Behaviour.h"

// Marks a waypoint of a route; it carries an angle and does nothing itself.
class CPoint : public dl::BehaviourOf<CPoint> {
 public:
  static constexpr const char* kKind = "CPoint";
  float ang = 0;
  void describe(dl::Fields& f) override { f.val("ang", ang); }
};
