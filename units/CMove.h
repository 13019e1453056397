#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace dl {
class Animator;
class Camera;
}  // namespace dl

// The menu's camera: zooms out to its working size, then drifts between eight points of the map.
class CMove : public dl::BehaviourOf<CMove> {
 public:
  static constexpr const char* kKind = "CMove";
  dl::Animator* big = nullptr;
  bool zoom = false;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

 private:
  dl::Vec2 np{-1, -1};
  dl::Camera* s = nullptr;
  int pid = 0;
};
