/*
 * Flies one shot at its target frame by frame and deals the damage in the frame it arrives.
 * update() moves and turns the shot, then calls hit(), which lowers the enemy's health, sets its
 * bar through the field and may leave a jelly effect. The enemy acts on its own death in its own
 * update(), from the health left here.
 */
#include "units/Bullet.h"

#include <cmath>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "units/Battlefield.h"
#include "units/Enemy.h"
#include "units/Jeller.h"
#include "units/ProBar.h"

void Bullet::describe(dl::Fields& f) {
  f.val("speed", speed);
  f.val("jell", jell);
  f.val("pow", pow);
  f.ref("jeller", jeller);
}

void Bullet::update() {
  // Counted before the pause check, so the fifth frame clears the animator's flag even while the
  // battle is paused.
  ++sec;
  if (sec == 5)
    if (dl::Animator* a = shoot.get()) a->setBool("shoot", false);
  if (field && field->clock().paused) return;
  Enemy* e = target.get();
  // A target that is gone ends the shot without damage.
  if (!e) {
    scene().destroy(&obj());
    return;
  }
  const dl::Vec2 goal = e->obj().position();
  const dl::Vec2 at = dl::moveTowards(obj().position(), goal, speed * dl::Engine::get().deltaTime());
  obj().setPosition(at);
  const dl::Vec2 d = goal - at;
  // Pointing along the flight reads better than the fixed start pose; it changes nothing else.
  if (d.x != 0 || d.y != 0) obj().setRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f - 90.0f);
  // moveTowards stops on the goal instead of passing it, so a fast shot can't overshoot and miss
  // this test.
  if (d.x * d.x + d.y * d.y < 1e-10f) hit(*e);
}

void Bullet::hit(Enemy& e) {
  scene().destroy(&obj());
  if (e.shot) e.shot->play();
  e.health -= pow;
  if (jell && jeller) {
    dl::GameObject& j = scene().instantiatePooled(*jeller);
    j.setActive(true);
    j.setPosition(e.obj().position());
    j.setRotation(0);
    if (Jeller* effect = j.get<Jeller>()) effect->t = &e;
    if (auto* splat = j.get<dl::AudioPlayer>()) splat->play();
  }
  if (e.health < 0) e.health = 0;
  // The bar takes whole percents, cut down: 30 of 80 health is 37.5 and shows as 37.
  if (ProBar* bar = field ? field->healthBar(e.eid) : nullptr)
    bar->prog = static_cast<float>(static_cast<int>(e.health * (100.0f / static_cast<float>(e.fhealth))));
}
