#pragma once
#include "platform/core/Behaviour.h"

// Pulses its sprite's alpha up and down, about 204 frames a cycle.
class Pts : public dl::BehaviourOf<Pts> {
 public:
  static constexpr const char* kKind = "Pts";
  void update() override;

 private:
  bool reduce = false;
};
