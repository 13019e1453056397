#pragma once
#include <string>

#include "platform/core/Behaviour.h"

// An option of the ring bound to a battle operation by name rather than a numbered action, such
// as the targeting control ("cycleTargeting").
class RingOp : public dl::BehaviourOf<RingOp> {
 public:
  static constexpr const char* kKind = "RingOp";
  std::string op;
  void describe(dl::Fields& f) override;
  void onTap() override;
};
