#pragma once
#include "platform/Behaviour.h"

// An act element of the mission pick; the selected act outlives the scene.
class Act : public dl::BehaviourOf<Act> {
 public:
  static constexpr const char* kKind = "Act";
  // 1 when the process starts; the battle scenes read it to know which act runs.
  static inline int currentAct = 1;
};
