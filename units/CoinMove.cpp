/*
 * Holds a coin back for some frames, flies it to its end point while it shrinks and fades, then
 * reports its share to the battle and destroys it.
 */
#include "units/CoinMove.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "units/Battlefield.h"

void CoinMove::describe(dl::Fields& f) {
  f.val("ep", ep);
  f.val("move", move);
  f.val("st", st);
  f.val("count", count);
  f.val("extra", extra);
}

void CoinMove::update() {
  // The wait lasts st + 1 frames: even st = 0 returns here once.
  if (st >= str) {
    ++str;
    return;
  }
  ++sec;
  if (!move) {
    if (count > 0) {
      // Integer share: extra 1000 over count 12 adds 83 a coin, 996 in all.
      if (field) field->coinLanded(extra / count);
      scene().destroy(&obj());
    }
    return;
  }
  dl::GameObject& o = obj();
  if (o.position().x == ep.x && o.position().y == ep.y) move = false;
  o.setPosition(dl::moveTowards(o.position(), ep, speed * dl::Engine::get().deltaTime()));
  o.localScale = o.localScale - dl::Vec2{0.005f, 0.005f};
  if (sec < 100)
    if (auto* v = o.get<dl::Visual>()) v->color = {1, 1, 1, 1 - static_cast<float>(sec) / 100.0f};
}
