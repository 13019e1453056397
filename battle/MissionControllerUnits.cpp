// What the units on the field ask of the battle: their health bars and deaths, lives lost, the
// build panel's pick, the option ring and the effect sounds.
#include "battle/MissionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "units/Gun.h"
#include "units/ProBar.h"
#include "units/RingPlacement.h"
#include "units/Tile.h"

ProBar* MissionController::healthBar(int eid) const {
  if (eid < 0 || eid >= static_cast<int>(hbar.size())) return nullptr;
  return hbar[static_cast<size_t>(eid)].get();
}

void MissionController::enemyKilled(int value) {
  bat_ekill += 1;
  bat_score += value;
}

void MissionController::enemyGone(const std::string& name) {
  ++dcount;
  if (dl::logsVerbose())
    dl::logVerbose("unit gone: " + name + " (" + std::to_string(dcount) + " of " + std::to_string(phase_e_count) +
                   " this phase)");
  if (dcount == phase_e_count) phaseDrained();
}

void MissionController::enemyThrough(const Enemy& e) {
  unitThrough(e);
  --life;
  if (lost_life) lost_life->play();
  if (life <= 0) {
    finMission();
    if (level_display) level_display->text = "GAME OVER";
  }
  if (left) left->text = std::to_string(life) + " LIFES LEFT";
}

dl::GameObject* MissionController::pickedGun() const {
  return pick >= 0 && pick < static_cast<int>(glist.size()) ? glist[static_cast<size_t>(pick)] : nullptr;
}

bool MissionController::ringAt(const Tile& site) const {
  const dl::Vec2 here = site.obj().position();
  return rpos.x == here.x && rpos.y == here.y;
}

void MissionController::openRing(Tile& site) {
  const dl::Vec2 here = site.obj().position();
  const Gun* gun = site.gun.get();
  rpos = here;
  if (gun_options_animation) gun_options_animation->setBool("f", true);
  if (op3) op3->sprite = gun->b_at ? "boost_white" : "boost_na";
  if (range_circle) {
    range_circle->setPosition(here);
    range_circle->localScale = {gun->range, gun->range};
  }
  if (gun_options) {
    const dl::GameObject* panel = coinePanel ? &coinePanel->obj() : nullptr;
    const auto spot = RingPlacement::measure(dl::Engine::get(), *gun_options, panel).place(here, site.ringSide());
    gun_options->setPosition(spot.at);
    if (spot.coversPanel) hideCoinPanel();
  }
}

void MissionController::settleRing() {
  if (gun_options_animation) gun_options_animation->setBool("f", false);
}

void MissionController::playCue(Cue cue) {
  dl::AudioPlayer* p = nullptr;
  switch (cue) {
    case Cue::LowFuel: p = low_fuel; break;
    case Cue::Boost: p = boost_sound; break;
    case Cue::Refill: p = refill_sound; break;
    case Cue::PadBought: p = pad_sound; break;
    case Cue::GunBuilt: p = clips.size() > 1 ? clips[1] : nullptr; break;
    case Cue::GunSold: p = sell_sound; break;
    case Cue::GunClick: p = gun_click; break;
    case Cue::RingClick: p = gun_btn_click; break;
  }
  if (p) p->play();
}
