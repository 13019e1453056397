#include "screens/CustomBar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Visual.h"

void CustomBar::describe(dl::Fields& f) { f.val("max", max); }

void CustomBar::fillPercentage(float percent) {
  dl::Image* img = obj().get<dl::Image>();
  if (!img) return;
  // The height is kept as drawn, so an image sized by its sprite keeps the sprite's height.
  float h = img->drawSize().y;
  img->size = {max * percent / 100.0f, h};
}

float CustomBar::width() const {
  dl::Image* img = obj().get<dl::Image>();
  return img ? img->size.x : 0;
}
