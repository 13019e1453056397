#include "screens/MissionPanel.h"

#include <algorithm>

#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Ops.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

MissionPanel::~MissionPanel() {
  if (st == this) st = nullptr;
  if (GlobalData::csdata == this) GlobalData::csdata = nullptr;
}

void MissionPanel::describe(dl::Fields& f) {
  f.ref("imgs", imgs);
  f.ref("ims", ims);
  f.ref("loading", loading);
  f.val("sid", sid);
  f.ref("txt", txt);
  f.ref("out_back", out_back);
}

void MissionPanel::start() {
  st = this;
  GlobalData::csdata = this;
  GlobalData::mis = 0;
  if (sid == 1) MissionSelect();
}

void MissionPanel::MissionSelect() {
  imgs = ims;
  if (loading) loading->setActive(false);
}

void MissionPanel::gotoHome() {
  if (GlobalData::bclick) GlobalData::bclick->play();
  dl::Engine::get().loadScene(SID::MenuStatic);
}

bool MissionPanel::toastShowing() const { return txt && txt->obj().activeSelf(); }

void MissionPanel::showToast(const std::string& text, int duration) {
  if (!txt || toastShowing()) return;
  startRoutine(showToastCOR(text, duration));
}

dl::Routine MissionPanel::showToastCOR(std::string text, int duration) {
  const dl::Color textWas = txt->color;
  const dl::Color backWas = out_back ? out_back->color : dl::Color{};
  txt->text = text;
  txt->obj().setActive(true);
  if (out_back) out_back->obj().setActive(true);
  for (bool fadeIn : {true, false}) {
    dl::Routine fade = fadeInAndOut(txt, out_back, fadeIn, 0.5f);
    fade.resume();
    while (!fade.done()) {
      co_await dl::WaitAwaiter{fade.wait()};
      fade.resume();
    }
    if (!fadeIn) break;
    float held = 0;
    while (held < static_cast<float>(duration)) {
      held += dl::Engine::get().deltaTime();
      co_await dl::frames(1);
    }
  }
  txt->obj().setActive(false);
  if (out_back) out_back->obj().setActive(false);
  txt->color = textWas;
  if (out_back) out_back->color = backWas;
}

dl::Routine MissionPanel::fadeInAndOut(dl::Text* targetText, dl::Image* back, bool fadeIn, float duration) {
  const float from = fadeIn ? 0.0f : 1.0f, to = fadeIn ? 1.0f : 0.0f;
  float t = 0;
  while (t < duration) {
    t += dl::Engine::get().deltaTime();
    const float k = std::clamp(t / duration, 0.0f, 1.0f);
    const float alpha = from + (to - from) * k;
    if (targetText) targetText->color = {1, 1, 1, alpha};
    // The backdrop never gets fully opaque, so the screen stays readable behind the toast.
    if (back) back->color = {0, 0, 0, alpha / 1.2f};
    co_await dl::frames(1);
  }
}

void MissionPanel::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<MissionPanel>();
  ops.op<MissionPanel>("gotoHome", &MissionPanel::gotoHome);
  ops.op<MissionPanel>("MissionSelect", &MissionPanel::MissionSelect);
  ops.add(MissionPanel::kKind, "showToast", [](dl::Behaviour& b, const dl::Arg& a) {
    static_cast<MissionPanel&>(b).showToast(a.s, 2);
  });
}
