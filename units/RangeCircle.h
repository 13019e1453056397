#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

// The selected gun's range, turning slowly so it reads as a live marker.
class RangeCircle : public dl::BehaviourOf<RangeCircle> {
 public:
  static constexpr const char* kKind = "RangeCircle";
  void update() override { obj().localRot += 1.0f; }
};
