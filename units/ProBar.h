#pragma once
#include "platform/core/Behaviour.h"

// A bar that shows `prog` per cent of its length by scaling its bar part from the left.
class ProBar : public dl::BehaviourOf<ProBar> {
 public:
  static constexpr const char* kKind = "ProBar";
  float prog = 100;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

 private:
  dl::GameObject* bar = nullptr;
};
