/*
 * Walks a unit along its route until it dies or reaches the end, then runs its death over several
 * frames. Health drives everything: while it is above zero update() walks, otherwise it calls
 * die(), and getting through also ends by setting health to zero. walk() records where its own
 * step left the unit and on which leg, and onLeg() uses that to tell whether something else has
 * moved it. Bars, kills and lost lives are handled through the field.
 */
#include "units/Enemy.h"

#include <cmath>

#include "online/KillReports.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"
#include "units/Battlefield.h"
#include "units/Economy.h"
#include "units/ProBar.h"

void Enemy::describe(dl::Fields& f) {
  f.val("movespeed", movespeed);
  f.val("org_movespeed", org_movespeed);
  f.val("vlu", vlu);
  f.val("svlu", svlu);
  f.val("sname", sname, dl::Fields::Link::Op);  // the spawner that copies this unit
  f.ref("exp", exp);
  f.ref("inob", inob);
  f.val("health", health);
  f.val("fhealth", fhealth);
  f.val("eid", eid);
  f.ref("shield", shield);
  f.val("hitjell", hitjell);
  f.val("cpos", cpos);
  f.val("air", air);
  f.val("dn", dn);
  f.ref("shot", shot);
  f.val("dest", dest);
}

void Enemy::start() {
  if (cpoints.empty() && field) {
    // A view of the battle's route, not a copy, so that list must outlive the unit and keep its
    // size.
    cpoints = field->route(air);
    if (!cpoints.empty() && cpoints[0]) {
      obj().setPosition(cpoints[static_cast<size_t>(cpi)]->position());
      walkedAt_ = obj().position();
      ownSteps_ = true;
    }
  }
  org_movespeed = movespeed;
}

// A pause stops dying as well as walking; a finished mission stops only the walking, so units
// already dead still clear away.
void Enemy::update() {
  const Battlefield::Clock clock = field ? field->clock() : Battlefield::Clock{};
  if (clock.paused) return;
  if (health > 0) {
    if (!clock.finished) walk();
    return;
  }
  die();
}

// The guns' search order loses this unit.
void Enemy::onDestroy() { ProgressKey::unitGone(); }

void Enemy::walk() {
  const float dt = dl::Engine::get().deltaTime();
  // A unit without a route heads straight for dn, without the battle's speed factor.
  if (cpoints.empty()) {
    obj().setPosition(dl::moveTowards(obj().position(), dn, movespeed * dt));
    return;
  }
  if (cpi >= static_cast<int>(cpoints.size())) {
    getThrough();
    return;
  }
  const int speed = field ? field->clock().speed : 1;
  // Compared before this step moves the unit. Once something else has shifted it, ownSteps_ turns
  // false and stays so, because each new value also needs the old one.
  const bool fromOwnStep = ownSteps_ && obj().position() == walkedAt_;
  const dl::Vec2 target = cpoints[static_cast<size_t>(cpi)]->position();
  const dl::Vec2 at = dl::moveTowards(obj().position(), target, movespeed * dt * static_cast<float>(speed));
  obj().setPosition(at);
  if (ProBar* bar = field ? field->healthBar(eid) : nullptr) {
    dl::GameObject& b = bar->obj();
    b.setPosition({at.x - 0.25f * b.localScale.x, at.y + obj().lossyScale().y / 1.5f});
  }
  // The first waypoint has no leg before it, so there is no direction to turn to yet.
  if (cpi > 0) turnAlongRoute(target, dt, speed);
  walkedAt_ = obj().position();
  // Stored before cpi advances, so the key names the leg just walked and matches the cpos set
  // while turning.
  walkedKey_ = cpi;
  ownSteps_ = fromOwnStep;
  // The step ends exactly on the waypoint, so equality is enough. Unused distance is lost: with
  // 0.1 left, a step of 0.3 stops there until the next frame.
  if (at.x == target.x && at.y == target.y) ++cpi;
}

// Heads for the current leg of the route; the sprites face down, hence the quarter turn.
void Enemy::turnAlongRoute(dl::Vec2 target, float dt, int speed) {
  const dl::GameObject& to = *cpoints[static_cast<size_t>(cpi)];
  const dl::Vec2 dir = target - cpoints[static_cast<size_t>(cpi - 1)]->position();
  cpos = cpi;
  // A leg running right has angle 0 and gives 90, less the waypoint's own rotation.
  const float goal = std::atan2(dir.y, dir.x) * 180.0f / 3.14159265f + 90.0f - to.rotation();
  const float now = obj().rotation();
  // Takes the shorter way round: from 350 to 10 degrees the difference -340 becomes 20.
  const float delta = std::remainder(goal - now, 360.0f);
  // The cap keeps a long frame from turning past the goal: dt 0.1 at speed 2 would give 1.4.
  const float t = std::min(1.0f, dt * 7.0f * static_cast<float>(speed));
  obj().setRotation(now + delta * t);
}

void Enemy::getThrough() {
  // The menu's demo has no lives to lose: a demo unit that gets through only leaves the map, so
  // the demo runs on until it drains instead of freezing at its tenth.
  if (!field || ctx().shared().mis == 0) {
    health = 0;
    return;
  }
  field->unitThrough(*this);
  // Zero health keeps the unit out of walk(), so it is reported through once; the next unpaused
  // update starts die().
  health = 0;
}

// Called every unpaused frame until the object goes, so each stage has its own flag: ck for the
// count, dest for sound and effects, destroyAsked for the removal. The removal is asked for only
// after the sound has ended, or on the next such frame if there is none.
void Enemy::die() {
  const bool real = ctx().shared().mis != 0;
  if (!ck) {
    ck = true;
    if (real && field) KillReports::killed();
    countDeath();
  }

  dl::AudioPlayer* sound = obj().get<dl::AudioPlayer>();
  const bool sounding = sound && sound->isPlaying();
  if (!dest && !sounding) {
    if (sound) {
      if (!real) sound->setVolume(0);
      sound->play();
    }
    for (dl::GameObject* o : inob)
      if (o) scene().destroy(o);
    // Cleared so that no pointer to a destroyed object stays behind.
    inob.clear();
    for (dl::ParticleEffect* e : exp)
      if (e) e->play();
    dest = true;
    return;
  }
  if (dest && !sounding && !destroyAsked) {
    // The first request decides when the object goes; asking again every frame changes nothing.
    destroyAsked = true;
    scene().destroy(&obj(), 3.0f);
  }
}

void Enemy::countDeath() {
  if (!field) return;
  if (ProBar* bar = field->healthBar(eid)) scene().destroy(&bar->obj());
  // Only hidden, since the object must last until its death sound and effects have played.
  if (auto* sprite = obj().get<dl::SpriteRenderer>()) sprite->enabled = false;
  field->unitDown(*this);
}
