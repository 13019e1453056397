/*
 * Handles the mission pick's loading overlay, its toasts and its way home. start() clears the
 * shared mission choice and, with sid 1, puts the image list in place through MissionSelect(). A
 * toast runs as a routine, and a request made while one is visible is dropped, not queued.
 */
#include "screens/MissionPanel.h"

#include <algorithm>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "shell/Toast.h"

void MissionPanel::describe(dl::Fields& f) {
  f.ref("imgs", imgs);
  f.ref("ims", ims);
  f.ref("loading", loading);
  f.val("sid", sid);
  f.ref("txt", txt);
  f.ref("out_back", out_back);
}

void MissionPanel::start() {
  current_.take(this);
  ctx().shared().mis = 0;
  if (sid == 1) MissionSelect();
}

void MissionPanel::MissionSelect() {
  imgs = ims;
  if (loading) loading->setActive(false);
}

void MissionPanel::gotoHome() {
  if (ctx().shared().bclick) ctx().shared().bclick->play();
  dl::Engine::get().loadScene(SID::MenuStatic);
}

bool MissionPanel::toastShowing() const { return txt && txt->obj().activeSelf(); }

void MissionPanel::showToast(const std::string& text, int duration) {
  if (!txt || toastShowing()) return;
  startRoutine(showToastCOR(text, duration));
}

// Takes the text by value and moves it on, so the running routine does not depend on the caller's
// string.
dl::Routine MissionPanel::showToastCOR(std::string text, int duration) {
  return Toast::play(txt, out_back, std::move(text), duration);
}

void MissionPanel::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<MissionPanel>();
  ops.op<MissionPanel>("gotoHome", &MissionPanel::gotoHome);
  ops.op<MissionPanel>("MissionSelect", &MissionPanel::MissionSelect);
  // A lambda supplies the duration, as the scene's argument carries just the text.
  ops.add(MissionPanel::kKind, "showToast",
          [](dl::Behaviour& b, const dl::Arg& a) { static_cast<MissionPanel&>(b).showToast(a.s, 2); });
}
