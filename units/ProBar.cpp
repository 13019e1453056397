/*
 * Rewrites the scale on each update: prog 25 gives 0.25. Without a bar it scales its own object.
 */
#include "units/ProBar.h"

#include "platform/core/GameObject.h"

void ProBar::describe(dl::Fields& f) {
  f.val("prog", prog);
  f.ref("bar", bar);
}

void ProBar::start() {
  if (!bar) bar = &obj();
}

void ProBar::update() {
  if (bar) bar->localScale = {prog / 100.0f, 1};
}
