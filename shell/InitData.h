#pragma once
#include "platform/core/Behaviour.h"

// A scene marker with no behaviour of its own.
class InitData : public dl::BehaviourOf<InitData> {
 public:
  static constexpr const char* kKind = "InitData";
};
