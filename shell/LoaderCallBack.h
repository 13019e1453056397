#pragma once
#include "platform/core/Behaviour.h"

// Starts the pending load on the loading scene's first frame, after that scene has drawn once.
class LoaderCallBack : public dl::BehaviourOf<LoaderCallBack> {
 public:
  static constexpr const char* kKind = "LoaderCallBack";
  bool isFirstUpdate = true;
  void update() override;
};
