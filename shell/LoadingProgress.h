#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Visual.h"

// Fills the loading bar with the background load's progress.
class LoadingProgress : public dl::BehaviourOf<LoadingProgress> {
 public:
  static constexpr const char* kKind = "LoadingProgress";
  dl::Image* img = nullptr;
  void awake() override;
  void update() override;
};
