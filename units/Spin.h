#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

// Turns its object steadily: busy cogs and the like.
class Spin : public dl::BehaviourOf<Spin> {
 public:
  static constexpr const char* kKind = "Spin";
  float speed = -4;  // degrees a frame; negative turns clockwise
  void describe(dl::Fields& f) override { f.val("speed", speed); }
  void update() override { obj().localRot += speed; }
};
