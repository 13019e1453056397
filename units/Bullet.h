#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "units/Battlefield.h"

namespace dl {
class Animator;
}
class Enemy;

// One shot: homes straight on its target, deals its power on arrival, refreshes the target's
// health bar and, for a jelly shot, leaves a jelly effect on it.
class Bullet : public dl::BehaviourOf<Bullet>, public OnField {
 public:
  static constexpr const char* kKind = "Bullet";
  float speed = 1.0f;
  bool jell = false;
  float pow = 0;
  dl::Handle<dl::Animator> shoot;
  dl::Handle<Enemy> target;
  dl::GameObject* jeller = nullptr;  // the jelly template of this battle

  void describe(dl::Fields& f) override;
  void update() override;

 private:
  void hit(Enemy& e);
  int sec = 0;
};
