/*
 * Follows its enemy with hitjell set; at the frame limit or the enemy's death it restores
 * org_movespeed and destroys itself.
 */
#include "units/Jeller.h"

#include "platform/core/Scene.h"
#include "units/Enemy.h"

void Jeller::update() {
  Enemy* e = t.get();
  if (e && fr < 200 && e->health > 0) {
    e->hitjell = true;
    e->movespeed = e->org_movespeed * 0.5f;
    obj().setPosition(e->obj().position());
    obj().setRotation(e->obj().rotation());
    obj().localScale = e->obj().localScale * 3.0f;
  } else {
    if (e) {
      e->hitjell = false;
      e->movespeed = e->org_movespeed;
    }
    scene().destroy(&obj());
  }
  ++fr;
}
