/*
 * Turns button presses into scene loads, changes to the running battle's session and tick-box
 * pictures; registerOps gives the handlers the names by which they are called. menuHandle flips
 * open and copies it into the session's pause, and mayLeave reads it to decide whether restart and
 * gotoHome may act. On the upgrade screen selectGun instead drives the Upgrades object, taking the
 * gun from the tapped slot's own gid.
 */
#include "screens/ActEvents.h"

#include "battle/MissionController.h"
#include "online/AdsManage.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Visual.h"
#include "screens/Upgrades.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

void ActEvents::describe(dl::Fields& f) {
  f.ref("up", up);
  f.val("gid", gid);
  f.ref("at", at);
  f.ref("x1", x1);
  f.ref("x2", x2);
  f.ref("x4", x4);
}

// An open menu is enough by itself; with it shut, the scene must hold a battle whose session has
// finished, so a stray press in mid-battle does nothing.
bool ActEvents::mayLeave() const {
  return open || (MissionController::in(scene()) && MissionController::in(scene())->session.finish);
}

void ActEvents::menuHandle() {
  play(ctx().shared().bclick);
  open = !open;
  if (MissionController* m = MissionController::in(scene())) {
    m->session.pause = open;
    if (m->hud.menu) m->hud.menu->setBool("open", open);
  }
}

void ActEvents::restart(bool close) {
  if (!mayLeave()) return;
  play(ctx().shared().bclick);
  // An act other than 1 or 2 loads no scene, though the menu flip below still takes place.
  if (ctx().shared().act == 1) dl::Engine::get().loadScene(SID::Act1);
  else if (ctx().shared().act == 2) dl::Engine::get().loadScene(SID::Act2);
  if (close) {
    open = !open;
    if (MissionController::in(scene()) && MissionController::in(scene())->hud.menu)
      MissionController::in(scene())->hud.menu->setBool("open", open);
  }
}

void ActEvents::gotoHome() {
  if (!mayLeave()) return;
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::MissionPick);
  if (AdsManage::am) AdsManage::am->showAd();
  if (ctx().shared().tmsc) ctx().shared().tmsc->setVolume(PlayerRecord::Settings::mv());
}

void ActEvents::gotoMenu() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::MenuStatic);
  // The battle silenced the title music; the menu would otherwise stay silent.
  if (ctx().shared().tmsc) ctx().shared().tmsc->setVolume(PlayerRecord::Settings::mv());
}

// Clears the three boxes first so that at most one ends up ticked. A speed other than 1, 2 or 4
// ticks none, yet is still stored in the session.
void ActEvents::changeSpeed(int speed) {
  for (dl::Image* box : {x1, x2, x4})
    if (box) box->sprite = "untick";
  play(ctx().shared().tick);
  dl::Image* on = speed == 1 ? x1 : speed == 2 ? x2 : speed == 4 ? x4 : nullptr;
  if (on) on->sprite = "tick";
  if (MissionController::in(scene())) MissionController::in(scene())->session.gspeed = speed;
}

void ActEvents::changeAutoPlay() {
  play(ctx().shared().tick);
  MissionController* m = MissionController::in(scene());
  if (!m) return;
  m->session.autoPlay = !m->session.autoPlay;
  if (at) at->sprite = m->session.autoPlay ? "tick" : "untick";
}

void ActEvents::selectGun(int bid) {
  if (!up) return;
  up->clearSlots();
  up->markSlot(bid);
  // The marks have already moved by now; an index outside gs, an empty entry or a slot whose gid
  // is still -1 stops before the gun's details and card.
  if (bid < 0 || bid >= static_cast<int>(up->gs.size()) || !up->gs[bid]) return;
  ActEvents* slot = up->gs[bid]->get<ActEvents>();
  if (!slot || slot->gid < 0) return;
  up->setGunD(slot->gid);
  up->showCard(bid);
}

void ActEvents::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<ActEvents>();
  ops.op<ActEvents>("menuHandle", &ActEvents::menuHandle);
  ops.op<ActEvents>("restart", &ActEvents::restart);
  ops.op<ActEvents>("gotoHome", &ActEvents::gotoHome);
  ops.op<ActEvents>("gotoMenu", &ActEvents::gotoMenu);
  ops.op<ActEvents>("changeSpeed", &ActEvents::changeSpeed);
  ops.op<ActEvents>("changeAutoPlay", &ActEvents::changeAutoPlay);
  ops.op<ActEvents>("selectGun", &ActEvents::selectGun);
  // Registered with empty bodies, so these two names exist as operations but change nothing.
  ops.add(ActEvents::kKind, "mute", [](dl::Behaviour&, const dl::Arg&) {});
  ops.add(ActEvents::kKind, "unmute", [](dl::Behaviour&, const dl::Arg&) {});
}
