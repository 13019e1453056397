/*
 * Keeps the UI size and palette choices in the player's settings and shows them as ticked boxes.
 * Both setters store the value first, then showChoices redraws the ticks from the stored settings,
 * and changed plays the tick sound and applies the settings to the running scene.
 */
#include "screens/DisplayOptions.h"

#include <iterator>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Visual.h"
#include "shell/DisplaySettings.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {
void tickBoxes(const std::vector<dl::Image*>& boxes, size_t chosen) {
  // A null box still uses up its index, so the other ticks stay on the right choice.
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]) boxes[i]->sprite = i == chosen ? "tick" : "untick";
}

void changed() {
  if (ctx().shared().tick) ctx().shared().tick->play();
  DisplaySettings::applyTo(dl::Engine::get().scene());
}
}  // namespace

void DisplayOptions::describe(dl::Fields& f) {
  f.ref("sizes", sizes);
  f.ref("palettes", palettes);
}

void DisplayOptions::start() { showChoices(); }

void DisplayOptions::setUiScale(int percent) {
  // Only the offered sizes are kept; a stray argument from scene data changes nothing.
  for (int s : DisplaySettings::kScales)
    if (s == percent) {
      PlayerRecord::Settings::setUiScale(percent);
      showChoices();
      changed();
    }
}

void DisplayOptions::setPalette(int id) {
  if (id != 0 && id != 1) return;
  PlayerRecord::Settings::setPalette(id);
  showChoices();
  changed();
}

void DisplayOptions::showChoices() {
  const int scale = PlayerRecord::Settings::uiScale();
  // A stored size that matches none of the offered ones leaves the first box ticked.
  size_t chosen = 0;
  for (size_t i = 0; i < std::size(DisplaySettings::kScales); ++i)
    if (DisplaySettings::kScales[i] == scale) chosen = i;
  tickBoxes(sizes, chosen);
  // The palette id doubles as the box index, so palettes must be listed in id order.
  tickBoxes(palettes, static_cast<size_t>(PlayerRecord::Settings::palette()));
}

void DisplayOptions::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<DisplayOptions>();
  ops.op<DisplayOptions>("setUiScale", &DisplayOptions::setUiScale);
  ops.op<DisplayOptions>("setPalette", &DisplayOptions::setPalette);
}
