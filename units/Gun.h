#pragma once
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "units/Battlefield.h"
#include "units/RouteReach.h"
#include "units/Targeting.h"

namespace dl {
class ParticleEffect;
class SpriteRenderer;
}  // namespace dl
class Bullet;
class Enemy;

// One built gun: reads its upgrade levels, aims at the enemy in range its targeting picks (the
// furthest along by default), fires at its period, burns oil, can be boosted, and runs the builder's jobs on itself.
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
  // The booster's and the oil component's jobs.
  class BoostAttach : public Exe {
   public:
    void execute(Gun& s) override;
  };
  class OilCompAt : public Exe {
   public:
    void execute(Gun& s) override;
  };

  // The gun's own objects: smoke when dry, boost bar, oil gauge, boost effect, turret, bullet
  // template, job wheel, job progress and the oil component's tank.
  struct Parts {
    dl::ParticleEffect* br = nullptr;
    dl::GameObject *boost = nullptr, *oil_cap = nullptr, *boost_anim = nullptr, *gun = nullptr, *b = nullptr;
    dl::GameObject *mwheel = nullptr, *up_prog = nullptr;
    dl::SpriteRenderer* oil_tank = nullptr;
  } parts;
  // The turret's pictures: boosted, with the booster attached, and the one it shows otherwise.
  struct Looks {
    std::string boost_on, boost_attach, gimg;
  } looks;
  // The figures before upgrades (f_) and before a boost or low fuel changed them (o_).
  struct Base {
    float f_pow = 0, f_speed = 0;
    int f_range = 0, f_rate = 0;
    float o_pow = 0, o_speed = 0;
    int o_rate = 0;
  } base;
  // Its components and boost: booster and oil component attached, endless oil, oil a shot, the
  // boost's length and what is left of it.
  struct Fit {
    bool b_at = false, oc1_at = false, unlim = false;
    float oil_cost = 0.01f;
    float max_b_time = 0, boost_time = 0;
  } fit;

  std::string desc;
  bool air = false;
  bool ground = false;
  bool jellgun = false;
  float pow = 0;
  float speed = 0;
  float range = 3.0f;
  int rate = 0;
  int gid = 0;
  int marketPrice = 0;  // bank coins to unlock it ("bvlue" in the data)
  bool updating = false;
  int buildPrice = 0;  // GP to build one; refills, boosts and sales are shares of it ("vlu")
  Targeting::Mode targeting = Targeting::Mode::First;  // the player's choice, for this battle

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // A job or a boost asked of the gun: null when it is taken (or already under way), else the
  // refusal the player reads.
  const char* refill();
  const char* makeUpdate(int time, std::shared_ptr<Exe> e);
  const char* startBoosting();
  // The range a gun built from this template has: the player's range level, or the base range.
  float builtRange() const;
  // The enemy the search would aim at now, or null.
  Enemy* pickTarget() const;

  // Whether a new job would be taken now: no job on this gun, and Sam (who works one job at a
  // time) is free. Callers check it before they charge for the job.
  bool canTakeJob() const;
  static constexpr float kFullTank = 3.0f;  // the oil level a refill sets
  float oil() const;
  void setOil(float level);
  bool fullTank() const { return oil() >= kFullTank; }
  bool lowFuel() const { return low_fuel; }
  int shotsFired() const { return shots_; }

 private:
  bool dry() const;  // out of oil: it smokes
  void setTurretSprite(const std::string& sprite);
  void searching();
  void shoot(Enemy& w);
  void tintTurret(float grey);
  int aim_speed = 5;
  void stepJob();
  void stepBoost();
  void readLevels();
  void aimAt(const Enemy& target, float dt, int gspeed);
  void replySound(int time);
  bool mayReach(int key) const;
  bool inReach(const Enemy& e, dl::Vec2 at, float& distance) const;

  int up_time = 0;
  int up_time_reach = 0;
  std::shared_ptr<Exe> ex;
  int sec = 0;
  bool low_fuel = false;
  bool holdsSam = false;
  int shots_ = 0;
  mutable RouteReach groundReach_, airReach_;  // caches of what the search may skip
};
