#pragma once
#include "platform/core/Behaviour.h"

// A scene marker with no behaviour of its own.
class GlobalProcess : public dl::BehaviourOf<GlobalProcess> {
 public:
  static constexpr const char* kKind = "GlobalProcess";
};
