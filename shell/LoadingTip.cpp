/*
 * Puts one randomly picked tip into the text at start, or leaves it alone if either is missing.
 */
#include "shell/LoadingTip.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Text.h"

void LoadingTip::describe(dl::Fields& f) {
  f.val("tips", tips);
  f.ref("tip", tip);
}

void LoadingTip::start() {
  if (!tip || tips.empty()) return;
  tip->text = tips[static_cast<size_t>(dl::Engine::get().random().range(0, static_cast<int>(tips.size())))];
}
