/*
 * Runs a gun's battle tick: a running job advances first, even while the battle is paused;
 * otherwise the gun searches, aims and fires while it has oil, and the boost counts down last.
 * start() puts the upgraded figures into pow, speed and rate and copies them to the o_ fields,
 * which the end of a boost and a refill go back to. Low fuel, boosts and finished jobs all change
 * the same live figures, so a change to one has to be checked against the others. makeUpdate()
 * claims the builder and stores the job; stepJob() later executes it.
 */
#include "units/Gun.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"
#include "units/Battlefield.h"
#include "units/Bullet.h"
#include "units/Enemy.h"
#include "units/GunUpdateDetails.h"

void Gun::describe(dl::Fields& f) {
  f.val("f_pow", base.f_pow);
  f.val("f_speed", base.f_speed);
  f.val("f_range", base.f_range);
  f.val("f_rate", base.f_rate);
  f.ref("br", parts.br);
  f.ref("boost", parts.boost);
  f.ref("oil_cap", parts.oil_cap);
  f.ref("boost_anim", parts.boost_anim);
  f.ref("gun", parts.gun);
  f.ref("b", parts.b);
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
  f.val("b_at", fit.b_at);
  f.val("oc1_at", fit.oc1_at);
  f.val("max_b_time", fit.max_b_time);
  f.ref("mwheel", parts.mwheel);
  f.ref("up_prog", parts.up_prog);
  f.ref("oil_tank", parts.oil_tank);
  f.val("unlim", fit.unlim);
  f.val("vlu", buildPrice);
  f.val("boost_time", fit.boost_time);
  f.val("boost_on", looks.boost_on, dl::Fields::Link::Sprite);
  f.val("boost_attach", looks.boost_attach, dl::Fields::Link::Sprite);
  f.val("gimg", looks.gimg, dl::Fields::Link::Sprite);
  f.val("oil_cost", fit.oil_cost);
}

// The gauge is the tank: the level is kept only as the x scale of oil_cap, so a gun without that
// part reads 0 and does not search.
float Gun::oil() const { return parts.oil_cap ? parts.oil_cap->localScale.x : 0; }
void Gun::setOil(float level) {
  if (parts.oil_cap) parts.oil_cap->localScale = {level, 1};
}
// Read from the smoke itself, which update() starts once the oil is gone and ReFill stops.
bool Gun::dry() const { return parts.br && parts.br->isPlaying(); }

void Gun::setTurretSprite(const std::string& sprite) {
  if (!parts.gun) return;
  if (auto* s = parts.gun->get<dl::SpriteRenderer>()) s->sprite = sprite;
}

void Gun::tintTurret(float grey) {
  if (!parts.gun) return;
  if (auto* s = parts.gun->get<dl::SpriteRenderer>()) s->color = {grey, grey, grey, 1};
}

void Gun::start() {
  // Hiding the gauge leaves its scale alone, so oil() still reads a level and the gun goes on
  // searching.
  if (fit.unlim && parts.oil_cap) parts.oil_cap->setActive(false);
  // Must come before the copies below, or the o_ figures would miss the upgrades.
  readLevels();
  base.o_pow = pow;
  base.o_speed = speed;
  base.o_rate = rate;
}

// A stored level of -1 keeps the base figure; any other indexes the gun's table. For gid 0, damage
// level 2 gives a pow of 1.9.
void Gun::readLevels() {
  const GunUpdateDetails t(gid);
  const int d = GunUpdateDetails::storedLevel(gid, "damage");
  const int s = GunUpdateDetails::storedLevel(gid, "speed"), f = GunUpdateDetails::storedLevel(gid, "rate");
  pow = d < 0 ? base.f_pow : t.strengths[static_cast<size_t>(d)];
  range = builtRange();
  speed = s < 0 ? base.f_speed : t.speeds[static_cast<size_t>(s)];
  rate = f < 0 ? base.f_rate : t.rates[static_cast<size_t>(f)];
}

float Gun::builtRange() const {
  const int r = GunUpdateDetails::storedLevel(gid, "range");
  return r < 0 ? static_cast<float>(base.f_range) : GunUpdateDetails(gid).ranges[static_cast<size_t>(r)];
}

void Gun::update() {
  if (updating) stepJob();
  if (!field || field->clock().paused) return;
  ++sec;
  if (oil() > 0) searching();
  else if (parts.br && !parts.br->isPlaying()) parts.br->play();
  stepBoost();
}

void Gun::stepJob() {
  // A job of 120 counts for 120 calls and completes on the next; after 60 the bar's scale is 60 *
  // 10 / 120 = 5. A time of 0 completes at once and never reaches the division.
  if (up_time < up_time_reach) {
    ++up_time;
    if (parts.up_prog)
      parts.up_prog->localScale = {static_cast<float>(up_time) * 10.0f / static_cast<float>(up_time_reach), 1};
    return;
  }
  if (parts.up_prog) parts.up_prog->setActive(false);
  if (parts.mwheel) parts.mwheel->setActive(false);
  // The job runs while updating is still set, so a makeUpdate() called from inside it would change
  // nothing.
  if (ex) ex->execute(*this);
  ex.reset();
  updating = false;
  holdsSam = false;
  if (field) field->setSamBusy(false);
}

// Furthest along the route first; among equals the later one. Another targeting looks at every
// unit in reach before it chooses.
Enemy* Gun::pickTarget() const {
  if (!field) return nullptr;
  const Battlefield::Targets targets = field->targets();
  const std::vector<Enemy*>& candidates = targets.units;
  const dl::Vec2 at = obj().position();
  if (ground) groundReach_.update(at, range, field->route(false));
  if (air) airReach_.update(at, range, field->route(true));
  const bool first = targeting == Targeting::Mode::First;
  std::vector<Enemy*> found;
  std::vector<Targeting::Candidate> reach;
  for (const Battlefield::KeyRun& run : targets.runs) {
    // A run of units on legs is skipped whole by its key; units not on legs are range-tested one
    // by one.
    if (run.onLegs && !mayReach(run.key)) continue;
    for (size_t i = run.begin; i < run.end; ++i) {
      Enemy* e = candidates[i];
      float distance = 0;
      if (!inReach(*e, at, distance)) continue;
      // The units come in search order, so the first one in reach already is the answer.
      if (first) return e;
      // found and reach grow together, so the index chosen from reach also fits found.
      found.push_back(e);
      reach.push_back({e->health, distance});
    }
  }
  const int chosen = Targeting::choose(targeting, reach);
  return chosen < 0 ? nullptr : found[static_cast<size_t>(chosen)];
}

bool Gun::inReach(const Enemy& e, dl::Vec2 at, float& distance) const {
  // A jellgun passes over units that already carry jelly, so its shots go to fresh ones.
  if (e.obj().destroyed() || e.health <= 0 || (e.air ? !air : !ground) || (jellgun && e.hitjell)) return false;
  const dl::Vec2 d = e.obj().position() - at;
  distance = std::sqrt(d.x * d.x + d.y * d.y);
  // The test is strict: a unit exactly at the range is out of reach.
  return distance < range;
}

// Units of a leg out of reach of both routes this gun fires at could never pass the range test.
bool Gun::mayReach(int key) const { return (ground && groundReach_.mayReach(key)) || (air && airReach_.mayReach(key)); }

void Gun::searching() {
  Enemy* target = pickTarget();
  if (!target) return;
  const Battlefield::Clock clock = field->clock();
  // Turns the turret on each tick that has a target, not just on those that fire.
  aimAt(*target, dl::Engine::get().deltaTime(), clock.speed);
  // Ticks between shots: rate 42 gives 88 at clock speed 1 and 46 at speed 2. Rate 60 at speed 2
  // would give 10, so it falls back to 130 - 100 = 30, which also keeps the divisor below from
  // reaching 0.
  int period = 130 - rate * clock.speed;
  if (period < 30) period = 130 - GunUpdateDetails::m_rate;
  // sec counts unpaused ticks, not time since the last shot, so a new target waits for the next
  // multiple of period.
  if (sec % period != 0 || clock.finished) return;
  if (!fit.unlim) {
    const float level = oil() - fit.oil_cost;
    setOil(level);
    // low_fuel lets the cut of a third happen once per tank; a rate of 42 drops to 28. At an
    // oil_cost of 0.01, a refilled tank gets here after about 200 shots.
    if (level < 1.0f && !low_fuel) {
      low_fuel = true;
      rate -= rate / 3;
      pow -= pow / 3;
      speed -= speed / 3;
      tintTurret(0.4f);
      field->playCue(Battlefield::Cue::LowFuel);
    }
  }
  // The shot that crosses the mark already flies with the reduced pow and speed.
  shoot(*target);
}

void Gun::aimAt(const Enemy& target, float dt, int gspeed) {
  if (!parts.gun) return;
  const dl::Vec2 d = target.obj().position() - obj().position();
  // A target straight above gives 90 - 90 = 0, so rotation 0 is the turret pointing up.
  const float goal = std::atan2(d.y, d.x) * 180.0f / 3.14159265f - 90.0f;
  const float now = parts.gun->rotation();
  // Capped at 1 so that a long frame can't swing the turret past its goal.
  const float t = std::min(1.0f, dt * static_cast<float>(aim_speed * gspeed) * 2.0f);
  // remainder() picks the shorter way round: from 170 to -170 is a turn of 20, not -340.
  parts.gun->setRotation(now + std::remainder(goal - now, 360.0f) * t);
}

void Gun::shoot(Enemy& w) {
  ++shots_;
  dl::Animator* anim = parts.gun ? parts.gun->get<dl::Animator>() : nullptr;
  if (anim) anim->setBool("shoot", true);
  if (!parts.b) return;
  dl::GameObject& copy = scene().instantiatePooled(*parts.b);
  copy.setActive(true);
  copy.setPosition(obj().position());
  copy.setRotation(0);
  if (Bullet* bullet = copy.get<Bullet>()) {
    bullet->speed = speed * static_cast<float>(field ? field->clock().speed : 1);
    bullet->field = field;
    bullet->pow = pow;
    // The bullet is handed the animator whose "shoot" flag was just set; this class never clears
    // the flag itself.
    bullet->shoot = anim;
    bullet->target = &w;
  }
  if (ctx().shared().mis != 0 && parts.gun)
    if (auto* sound = parts.gun->get<dl::AudioPlayer>()) sound->play();
}

const char* Gun::startBoosting() {
  if (fit.max_b_time == 0) return "This gun can't be boosted";
  dl::logDebug("boost asked: " + std::to_string(fit.boost_time) + " ticks left");
  if (fit.boost_time == 0 && !low_fuel) {
    // Only arms the boost: stepBoost() takes a boost_time equal to max_b_time as the first tick
    // and raises the figures then.
    fit.boost_time = fit.max_b_time;
    setTurretSprite(looks.boost_on);
    if (field) field->playCue(Battlefield::Cue::Boost);
  }
  dl::logDebug("boost now: " + std::to_string(fit.boost_time) + " ticks left");
  return nullptr;
}

void Gun::stepBoost() {
  if (fit.boost_time > 0) {
    // True for one tick per boost, since the countdown follows; otherwise the figures would double
    // again and again.
    if (fit.boost_time == fit.max_b_time) {
      if (parts.boost) parts.boost->setActive(true);
      if (parts.boost_anim) parts.boost_anim->setActive(true);
      // The cap bites on high rates: 42 becomes 84, but 65 becomes 120.
      rate = std::min(rate * 2, 120);
      pow *= 2;
      speed *= 2;
    }
    fit.boost_time -= 1;
    if (parts.boost) parts.boost->localScale = {fit.boost_time / fit.max_b_time * 10.0f, 1};
    return;
  }
  // An active boost_anim marks a boost that still has to be wound up; switching it off below keeps
  // this to one pass.
  if (parts.boost_anim && parts.boost_anim->activeSelf()) {
    dl::logDebug("boost over");
    // With low fuel the figures are left alone here, and ReFill brings back the o_ values.
    if (!low_fuel) {
      pow = base.o_pow;
      speed = base.o_speed;
      rate = base.o_rate;
    }
    setTurretSprite(looks.gimg);
    fit.boost_time = 0;
    if (parts.boost) parts.boost->setActive(false);
    parts.boost_anim->setActive(false);
  }
}

// A dry gun takes twice as long; builders 3 and 4 cut the two times to 48 and 24.
const char* Gun::refill() { return makeUpdate(dry() ? 240 : 120, std::make_shared<ReFill>()); }

// Has to match the refusals in makeUpdate(), which returns null both for a job it took and for one
// it ignored because another is running.
bool Gun::canTakeJob() const {
  if (updating) return false;
  return !(field && field->builder() == 1 && field->samBusy());
}

const char* Gun::makeUpdate(int time, std::shared_ptr<Exe> e) {
  if (updating) return nullptr;
  // A gun without a field counts as having builder 1, so its job keeps its full time.
  const int builder = field ? field->builder() : 1;
  if (builder == 1) {
    if (field && field->samBusy()) return "Sam can do only one job at a time";
    if (field) field->setSamBusy(true);
    // Remembers that this gun made the claim, so that removing another gun doesn't free Sam.
    holdsSam = true;
  } else if (builder == 3 || builder == 4) {
    time /= 5;
  }
  // Comes after the division, so the reply fits the time the job will really take.
  replySound(time);
  updating = true;
  if (parts.mwheel) parts.mwheel->setActive(true);
  up_time = 0;
  up_time_reach = time;
  if (parts.up_prog) {
    parts.up_prog->setActive(true);
    parts.up_prog->localScale = {0, 1};
  }
  ex = std::move(e);
  return nullptr;
}

// Longer jobs get longer replies: 240 is over the mark of 200 for builder 1 and gets a long one,
// while 120 gets a medium one. slot picks the group and coin the reply within it.
void Gun::replySound(int time) {
  const int upper = field && field->builder() == 1 ? 200 : 240;
  const int coin = dl::Engine::get().random().range(0, 2);
  // rps holds shortReplyRoger, shortReplyOkay, shortReplyUhHuh, mediumReplyWillDo, mediumReplyOnIt,
  // mediumReplyRightAway, longReplyOnMyWay, longReplyLeaveItToMe, longReplyYesSir.
  const size_t slot = time > upper ? 6 : time > 100 ? 3 : 0;
  if (dl::AudioPlayer* p = ctx().shared().rps[slot + static_cast<size_t>(coin)]) p->play();
}

// A gun sold in the middle of a job ends the job; Sam is free again rather than stuck on it.
void Gun::onDestroy() {
  if (holdsSam && field) field->setSamBusy(false);
}

void Gun::ReFill::execute(Gun& s) {
  if (s.parts.oil_cap) s.parts.oil_cap->localScale = {kFullTank, 1};
  // Lets the gun be boosted again, and lets the cut apply again when this tank runs low.
  s.low_fuel = false;
  s.pow = s.base.o_pow;
  s.speed = s.base.o_speed;
  s.rate = s.base.o_rate;
  if (s.parts.br && s.parts.br->isPlaying()) s.parts.br->stop();
  s.tintTurret(1.0f);
  if (s.field) s.field->playCue(Battlefield::Cue::Refill);
}

void Gun::BoostAttach::execute(Gun& s) {
  s.fit.b_at = true;
  // gimg is what stepBoost() shows when a boost ends, so the new picture outlasts boosts.
  s.looks.gimg = s.looks.boost_attach;
  // Both the o_ and the live figures grow by a quarter, so the gain survives a refill or the end
  // of a boost. Rates round down: 42 gains 10.
  s.base.o_rate += s.base.o_rate / 4;
  s.rate += s.rate / 4;
  s.base.o_pow *= 1.25f;
  s.base.o_speed *= 1.25f;
  s.pow *= 1.25f;
  s.speed *= 1.25f;
  s.setTurretSprite(s.looks.gimg);
}

void Gun::OilCompAt::execute(Gun& s) {
  // Three quarters of the default 0.01: a full tank then lasts about 267 shots before low fuel
  // instead of 200.
  s.fit.oil_cost = 0.0075f;
  s.fit.oc1_at = true;
  if (s.parts.oil_tank) s.parts.oil_tank->obj().setActive(true);
}
