#pragma once
#include "platform/core/Behaviour.h"

// With aid 0, switches to the login scene after `sec` frames.
class FreeScript : public dl::BehaviourOf<FreeScript> {
 public:
  static constexpr const char* kKind = "FreeScript";
  int sec = 0;
  int aid = 0;

  void describe(dl::Fields& f) override;
  void update() override;

 private:
  int inc = 0;
};
