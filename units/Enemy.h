#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SmallBlocks.h"
#include "units/Battlefield.h"
#include "units/ProgressKey.h"

namespace dl {
class ParticleEffect;
}

// One attacking unit: walks its route, keeps its health bar above itself, and either dies under
// fire or gets through and costs a life. What it changes of the battle goes through its field.
class Enemy : public dl::BehaviourOf<Enemy>, public OnField {
 public:
  static constexpr const char* kKind = "Enemy";

  float movespeed = 2.0f;
  float org_movespeed = 2.0f;
  int vlu = 0;
  int svlu = 0;  // GP a shielded one pays; 0: the same as a plain one
  std::string sname;
  // Copied with every unit, so kept in the engine's small blocks.
  std::vector<dl::ParticleEffect*, dl::SmallBlockAllocator<dl::ParticleEffect*>> exp;
  std::vector<dl::GameObject*, dl::SmallBlockAllocator<dl::GameObject*>> inob;
  float health = 0;
  int fhealth = 0;
  int eid = 0;
  dl::ParticleEffect* shield = nullptr;
  bool hitjell = false;
  ProgressKey cpos = 0;
  bool air = false;
  dl::Vec2 dn;
  dl::ParticleEffect* shot = nullptr;
  bool dest = false;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  int waypoint() const { return cpi; }
  bool hasRoute() const { return !cpoints.empty(); }
  // Only its own steps from the route's start have moved it, so it stands on the leg its key names.
  bool onLeg() const { return ownSteps_ && walkedKey_ > 0 && cpos == walkedKey_ && obj().position() == walkedAt_; }

 private:
  void walk();
  void turnAlongRoute(dl::Vec2 target, float dt, int speed);
  void getThrough();
  void die();
  void countDeath();

  std::span<dl::GameObject* const> cpoints;  // the battle's route, which stays as loaded
  int cpi = 0;
  bool ck = false;
  bool destroyAsked = false;
  dl::Vec2 walkedAt_;
  int walkedKey_ = 0;
  bool ownSteps_ = false;
};
