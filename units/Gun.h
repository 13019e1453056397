#pragma once
#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "units/Battlefield.h"
#include "units/RouteReach.h"

namespace dl {
class ParticleEffect;
class SpriteRenderer;
}  // namespace dl
class Bullet;
class Enemy;

// One built gun: reads its upgrade levels, aims at the furthest enemy in range, fires at its
// period, burns oil, can be boosted, and runs the builder's jobs on itself.
class Gun : public dl::BehaviourOf<Gun>, public OnField {
 public:
  static constexpr const char* kKind = "Gun";

  // What a builder job does when it completes.
  class Exe {
   public:
    virtual ~Exe() = default;
    virtual void execute(Gun& s) = 0;
  };
  class ReFill : public Exe {
   public:
    void execute(Gun& s) override;
  };

  float f_pow = 0;
  float f_speed = 0;
  int f_range = 0;
  int f_rate = 0;
  dl::ParticleEffect* br = nullptr;
  dl::GameObject* boost = nullptr;
  dl::GameObject* oil_cap = nullptr;
  dl::GameObject* boost_anim = nullptr;
  dl::GameObject* gun = nullptr;
  dl::GameObject* b = nullptr;
  int aim_speed = 5;
  std::string desc;
  bool air = false;
  bool ground = false;
  bool jellgun = false;
  float pow = 0;
  float speed = 0;
  float range = 3.0f;
  int rate = 0;
  float o_pow = 0;
  float o_speed = 0;
  int o_rate = 0;
  int gid = 0;
  int marketPrice = 0;  // bank coins to unlock it ("bvlue" in the data)
  bool b_at = false;
  bool oc1_at = false;
  float max_b_time = 0;
  bool updating = false;
  dl::GameObject* mwheel = nullptr;
  dl::GameObject* up_prog = nullptr;
  dl::SpriteRenderer* oil_tank = nullptr;
  bool unlim = false;
  int buildPrice = 0;  // GP to build one; refills, boosts and sales are shares of it ("vlu")
  float boost_time = 0;
  std::string boost_on;
  std::string boost_attach;
  std::string gimg;
  float oil_cost = 0.01f;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // A job or a boost asked of the gun: null when it is taken (or already under way), else the
  // refusal the player reads.
  const char* refill();
  const char* makeUpdate(int time, std::shared_ptr<Exe> e);
  const char* startBoosting();
  void searching();
  // The enemy the search would aim at now, or null.
  Enemy* pickTarget() const;
  void shoot(Enemy& w);

  // Whether a new job would be taken now: no job on this gun, and Sam (who works one job at a
  // time) is free. Callers check it before they charge for the job.
  bool canTakeJob() const;
  static constexpr float kFullTank = 3.0f;  // the oil level a refill sets
  float oil() const;
  void setOil(float level);
  bool fullTank() const { return oil() >= kFullTank; }
  bool lowFuel() const { return low_fuel; }
  bool dry() const;
  int shotsFired() const { return shots_; }
  void setTurretSprite(const std::string& sprite);
  void tintTurret(float grey);

 private:
  void stepJob();
  void stepBoost();
  void readLevels();
  void aimAt(const Enemy& target, float dt, int gspeed);
  void replySound(int time);
  bool mayReach(int key) const;

  int up_time = 0;
  int up_time_reach = 0;
  std::shared_ptr<Exe> ex;
  int sec = 0;
  bool low_fuel = false;
  bool holdsSam = false;
  int shots_ = 0;
  mutable RouteReach groundReach_, airReach_;  // caches of what the search may skip
};
