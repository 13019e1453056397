/*
 * Ties the two volume sliders to the save and to the shared audio players. start() hooks up the
 * change operations by name and then gives each slider its opening value. From there a change
 * flows one way: into the record, on to the players, and last into the percent text. The leak
 * switch has no field of its own and is read back from the record whenever it is drawn.
 */
#include "screens/SettingsManager.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {
// Rounds to the nearest whole: 0.456 reads "46%", where a bare cast would give 45. The slider must
// not be null, which showPercents() checks.
std::string percent(const dl::Slider* s) { return std::to_string(static_cast<int>(std::lround(s->value * 100))) + "%"; }
}  // namespace

void SettingsManager::describe(dl::Fields& f) {
  f.ref("mv", mv);
  f.ref("fxv", fxv);
  f.ref("mvl", mvl);
  f.ref("fxvl", fxvl);
  f.ref("leaks", leaks);
}

void SettingsManager::start() {
  const std::string self = obj().name;
  // The entry holds names, not pointers, so the string has to match the one in registerOps().
  if (mv) mv->onChange.push_back({"mvValueChangeCheck", dl::Arg::none(), self});
  if (fxv) fxv->onChange.push_back({"fxvValueChangeCheck", dl::Arg::none(), self});
  // The live players are the truth; without them (the screen opened on its own) the save is.
  auto& e = dl::Engine::get();
  if (mv) e.setSliderValue(*mv, ctx().shared().tmsc ? ctx().shared().tmsc->volume() : PlayerRecord::Settings::mv());
  if (fxv)
    e.setSliderValue(*fxv, ctx().shared().bclick ? ctx().shared().bclick->volume() : PlayerRecord::Settings::fxv());
  showPercents();
  showLeaks();
}

void SettingsManager::mvValueChangeCheck() {
  if (!mv) return;
  PlayerRecord::Settings::setMv(mv->value);
  if (ctx().shared().tmsc) ctx().shared().tmsc->setVolume(mv->value);
  showPercents();
}

void SettingsManager::fxvValueChangeCheck() {
  if (!fxv) return;
  PlayerRecord::Settings::setFxv(fxv->value);
  // The achievement sound keeps its own volume.
  for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
    if (p) p->setVolume(fxv->value);
  showPercents();
}

void SettingsManager::toggleLeaks() {
  // Stores the opposite first and then draws from the record, so the tick shows what was stored.
  PlayerRecord::Settings::setLeakPanel(!PlayerRecord::Settings::leakPanel());
  showLeaks();
}

void SettingsManager::showLeaks() {
  if (leaks) leaks->sprite = PlayerRecord::Settings::leakPanel() ? "tick" : "untick";
}

void SettingsManager::showPercents() {
  if (mv && mvl) mvl->text = percent(mv);
  if (fxv && fxvl) fxvl->text = percent(fxv);
}

void SettingsManager::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<SettingsManager>();
  ops.op<SettingsManager>("mvValueChangeCheck", &SettingsManager::mvValueChangeCheck);
  ops.op<SettingsManager>("fxvValueChangeCheck", &SettingsManager::fxvValueChangeCheck);
  ops.op<SettingsManager>("toggleLeaks", &SettingsManager::toggleLeaks);
}
