/*
 * Lays the saved UI scale and palette onto a scene, through a hook once install() has run.
 */
#include "shell/DisplaySettings.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiScale.h"
#include "shell/Palette.h"
#include "shell/PlayerRecord.h"

void DisplaySettings::applyTo(dl::Scene& scene) {
  // The setting is a percentage: 125 becomes a factor of 1.25.
  dl::UiScale::apply(scene, static_cast<float>(PlayerRecord::Settings::uiScale()) / 100.0f);
  Palette::apply(scene);
}

void DisplaySettings::install() { dl::Engine::addSceneReadyHook(&DisplaySettings::applyTo); }
