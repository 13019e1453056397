#include "units/Gun.h"

#include <algorithm>
#include <cmath>

#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Visual.h"
#include "shell/GlobalData.h"
#include "units/Battlefield.h"
#include "units/Bullet.h"
#include "units/Enemy.h"
#include "units/GunUpdateDetails.h"

void Gun::describe(dl::Fields& f) {
  f.val("f_pow", f_pow);
  f.val("f_speed", f_speed);
  f.val("f_range", f_range);
  f.val("f_rate", f_rate);
  f.ref("br", br);
  f.ref("boost", boost);
  f.ref("oil_cap", oil_cap);
  f.ref("boost_anim", boost_anim);
  f.ref("gun", gun);
  f.ref("b", b);
  f.val("aim_speed", aim_speed);
  f.val("desc", desc);
  f.val("air", air);
  f.val("ground", ground);
  f.val("jellgun", jellgun);
  f.val("pow", pow);
  f.val("speed", speed);
  f.val("range", range);
  f.val("rate", rate);
  f.val("gid", gid);
  f.val("bvlue", marketPrice);
  f.val("b_at", b_at);
  f.val("oc1_at", oc1_at);
  f.val("max_b_time", max_b_time);
  f.ref("mwheel", mwheel);
  f.ref("up_prog", up_prog);
  f.ref("oil_tank", oil_tank);
  f.val("unlim", unlim);
  f.val("vlu", buildPrice);
  f.val("boost_time", boost_time);
  f.val("boost_on", boost_on, dl::Fields::Link::Sprite);
  f.val("boost_attach", boost_attach, dl::Fields::Link::Sprite);
  f.val("gimg", gimg, dl::Fields::Link::Sprite);
  f.val("oil_cost", oil_cost);
}

float Gun::oil() const { return oil_cap ? oil_cap->localScale.x : 0; }
void Gun::setOil(float level) {
  if (oil_cap) oil_cap->localScale = {level, 1};
}
bool Gun::dry() const { return br && br->isPlaying(); }

void Gun::setTurretSprite(const std::string& sprite) {
  if (!gun) return;
  if (auto* s = gun->get<dl::SpriteRenderer>()) s->sprite = sprite;
}

void Gun::tintTurret(float grey) {
  if (!gun) return;
  if (auto* s = gun->get<dl::SpriteRenderer>()) s->color = {grey, grey, grey, 1};
}

void Gun::start() {
  if (unlim && oil_cap) oil_cap->setActive(false);
  readLevels();
  o_pow = pow;
  o_speed = speed;
  o_rate = rate;
}

void Gun::readLevels() {
  const GunUpdateDetails t(gid);
  const int d = GunUpdateDetails::storedLevel(gid, "damage"), r = GunUpdateDetails::storedLevel(gid, "range");
  const int s = GunUpdateDetails::storedLevel(gid, "speed"), f = GunUpdateDetails::storedLevel(gid, "rate");
  pow = d < 0 ? f_pow : t.strengths[static_cast<size_t>(d)];
  range = r < 0 ? static_cast<float>(f_range) : t.ranges[static_cast<size_t>(r)];
  speed = s < 0 ? f_speed : t.speeds[static_cast<size_t>(s)];
  rate = f < 0 ? f_rate : t.rates[static_cast<size_t>(f)];
}

void Gun::update() {
  if (updating) stepJob();
  Battlefield* m = Battlefield::current;
  if (!m || m->paused()) return;
  ++sec;
  if (oil() > 0) searching();
  else if (br && !br->isPlaying()) br->play();
  stepBoost();
}

void Gun::stepJob() {
  if (up_time < up_time_reach) {
    ++up_time;
    if (up_prog) up_prog->localScale = {static_cast<float>(up_time) * 10.0f / static_cast<float>(up_time_reach), 1};
    return;
  }
  if (up_prog) up_prog->setActive(false);
  if (mwheel) mwheel->setActive(false);
  if (ex) ex->execute(*this);
  ex.reset();
  updating = false;
  holdsSam = false;
  if (Battlefield::current) Battlefield::current->setSamBusy(false);
}

// Furthest along the route first; among equals the later one.
Enemy* Gun::pickTarget() const {
  Battlefield* m = Battlefield::current;
  if (!m) return nullptr;
  const std::vector<Enemy*>& candidates = m->byProgress();
  const dl::Vec2 at = obj().position();
  if (ground) groundReach_.update(at, range, m->route(false));
  if (air) airReach_.update(at, range, m->route(true));
  for (const Battlefield::KeyRun& run : m->keyRuns()) {
    if (run.onLegs && !mayReach(run.key)) continue;
    for (size_t i = run.begin; i < run.end; ++i) {
      Enemy* e = candidates[i];
      if (e->obj().destroyed() || e->health <= 0 || (e->air ? !air : !ground) || (jellgun && e->hitjell)) continue;
      const dl::Vec2 d = e->obj().position() - at;
      if (std::sqrt(d.x * d.x + d.y * d.y) < range) return e;
    }
  }
  return nullptr;
}

// Units of a leg out of reach of both routes this gun fires at could never pass the range test.
bool Gun::mayReach(int key) const { return (ground && groundReach_.mayReach(key)) || (air && airReach_.mayReach(key)); }

void Gun::searching() {
  Battlefield* m = Battlefield::current;
  Enemy* target = pickTarget();
  if (!target) return;
  aimAt(*target, dl::Engine::get().deltaTime(), m->speed());
  int period = 130 - rate * m->speed();
  if (period < 30) period = 130 - GunUpdateDetails::m_rate;
  if (sec % period != 0 || m->finished()) return;
  if (!unlim) {
    const float level = oil() - oil_cost;
    setOil(level);
    if (level < 1.0f && !low_fuel) {
      low_fuel = true;
      rate -= rate / 3;
      pow -= pow / 3;
      speed -= speed / 3;
      tintTurret(0.4f);
      m->playCue(Battlefield::Cue::LowFuel);
    }
  }
  shoot(*target);
}

void Gun::aimAt(const Enemy& target, float dt, int gspeed) {
  if (!gun) return;
  const dl::Vec2 d = target.obj().position() - obj().position();
  const float goal = std::atan2(d.y, d.x) * 180.0f / 3.14159265f - 90.0f;
  const float now = gun->rotation();
  const float t = std::min(1.0f, dt * static_cast<float>(aim_speed * gspeed) * 2.0f);
  gun->setRotation(now + std::remainder(goal - now, 360.0f) * t);
}

void Gun::shoot(Enemy& w) {
  ++shots_;
  dl::Animator* anim = gun ? gun->get<dl::Animator>() : nullptr;
  if (anim) anim->setBool("shoot", true);
  if (!b) return;
  dl::GameObject& copy = scene().instantiatePooled(*b);
  copy.setActive(true);
  copy.setPosition(obj().position());
  copy.setRotation(0);
  if (Bullet* bullet = copy.get<Bullet>()) {
    bullet->speed = speed * static_cast<float>(Battlefield::current ? Battlefield::current->speed() : 1);
    bullet->pow = pow;
    bullet->shoot = anim;
    bullet->target = &w;
  }
  if (ctx().shared().mis != 0 && gun)
    if (auto* sound = gun->get<dl::AudioPlayer>()) sound->play();
}

void Gun::startBoosting() {
  if (max_b_time == 0) {
    if (Battlefield::current) Battlefield::current->showToast("This gun can't be boosted", 2);
    return;
  }
  dl::logDebug("boost asked: " + std::to_string(boost_time) + " ticks left");
  if (boost_time == 0 && !low_fuel) {
    boost_time = max_b_time;
    setTurretSprite(boost_on);
    if (Battlefield::current) Battlefield::current->playCue(Battlefield::Cue::Boost);
  }
  dl::logDebug("boost now: " + std::to_string(boost_time) + " ticks left");
}

void Gun::stepBoost() {
  if (boost_time > 0) {
    if (boost_time == max_b_time) {
      if (boost) boost->setActive(true);
      if (boost_anim) boost_anim->setActive(true);
      rate = std::min(rate * 2, 120);
      pow *= 2;
      speed *= 2;
    }
    boost_time -= 1;
    if (boost) boost->localScale = {boost_time / max_b_time * 10.0f, 1};
    return;
  }
  if (boost_anim && boost_anim->activeSelf()) {
    dl::logDebug("boost over");
    if (!low_fuel) {
      pow = o_pow;
      speed = o_speed;
      rate = o_rate;
    }
    setTurretSprite(gimg);
    boost_time = 0;
    if (boost) boost->setActive(false);
    boost_anim->setActive(false);
  }
}

void Gun::refill() { makeUpdate(dry() ? 240 : 120, std::make_shared<ReFill>()); }

bool Gun::canTakeJob() const {
  if (updating) return false;
  const Battlefield* m = Battlefield::current;
  return !(m && m->builder() == 1 && m->samBusy());
}

void Gun::makeUpdate(int time, std::shared_ptr<Exe> e) {
  if (updating) return;
  Battlefield* m = Battlefield::current;
  const int builder = m ? m->builder() : 1;
  if (builder == 1) {
    if (m && m->samBusy()) {
      m->showToast("Sam can do only one job at a time", 2);
      return;
    }
    if (m) m->setSamBusy(true);
    holdsSam = true;
  } else if (builder == 3 || builder == 4) {
    time /= 5;
  }
  replySound(time);
  updating = true;
  if (mwheel) mwheel->setActive(true);
  up_time = 0;
  up_time_reach = time;
  if (up_prog) {
    up_prog->setActive(true);
    up_prog->localScale = {0, 1};
  }
  ex = std::move(e);
}

void Gun::replySound(int time) {
  const int upper = Battlefield::current && Battlefield::current->builder() == 1 ? 200 : 240;
  const int coin = dl::Engine::get().random().range(0, 2);
  // rps holds r11, r12, r13, r21, r22, r23, r51, r52, r53.
  const size_t slot = time > upper ? 6 : time > 100 ? 3 : 0;
  if (dl::AudioPlayer* p = ctx().shared().rps[slot + static_cast<size_t>(coin)]) p->play();
}

// A gun sold in the middle of a job ends the job; Sam is free again rather than stuck on it.
void Gun::onDestroy() {
  if (holdsSam && Battlefield::current) Battlefield::current->setSamBusy(false);
}

void Gun::ReFill::execute(Gun& s) {
  if (s.oil_cap) s.oil_cap->localScale = {kFullTank, 1};
  s.low_fuel = false;
  s.pow = s.o_pow;
  s.speed = s.o_speed;
  s.rate = s.o_rate;
  if (s.br && s.br->isPlaying()) s.br->stop();
  s.tintTurret(1.0f);
  if (Battlefield::current) Battlefield::current->playCue(Battlefield::Cue::Refill);
}
