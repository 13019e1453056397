/*
 * Steps alpha by 0.01 and turns round only after passing 1 or 0.
 */
#include "units/Pts.h"

#include "platform/core/GameObject.h"
#include "platform/core/Visual.h"

void Pts::update() {
  auto* v = obj().get<dl::Visual>();
  if (!v) return;
  float& a = v->color.a;
  if (!reduce) {
    a += 0.01f;
    if (a > 1) reduce = true;
  } else {
    a -= 0.01f;
    if (a < 0) reduce = false;
  }
}
