#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Enemy;

// Jelly stuck on an enemy: halves its speed for 200 frames, also while the battle is paused.
class Jeller : public dl::BehaviourOf<Jeller> {
 public:
  static constexpr const char* kKind = "Jeller";
  dl::Handle<Enemy> t;
  void update() override;

 private:
  int fr = 0;
};
