/*
 * Writes one randomly picked tip into the bound label when the scene starts.
 */
#include "shell/LoadingTip.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"

void LoadingTip::describe(dl::Fields& f) {
  f.val("tips", tips);
  f.ref("tip", tip);
}

void LoadingTip::start() {
  // Without a tip to pick, the label keeps its text.
  if (!tip || tips.empty()) return;
  tip->text = tips[static_cast<size_t>(dl::Engine::get().random().range(0, static_cast<int>(tips.size())))];
}
