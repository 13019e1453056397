/*
 * Shows the save's notices as toasts, one after another. A frame hook builds a root with a hidden
 * backdrop and label once, on the first frame, and hands both to the component; from then on
 * update() asks the prefs store for a notice whenever the label is free and plays it.
 */
#include "shell/SaveNotice.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/store/PrefsStore.h"
#include "shell/Toast.h"

namespace {
const int kSeconds = 4;
// Above every screen's own panels and toasts.
const int kOrder = 90;

dl::GameObject& uiChild(dl::Scene& scene, const char* name, dl::GameObject& parent) {
  dl::GameObject& o = scene.create(name, &parent);
  o.ui = true;
  // Starts hidden because update() takes an active label for a toast still showing: left active,
  // it would block every notice. Toast::play() switches it on and off again.
  o.setActive(false);
  return o;
}
}  // namespace

void SaveNotice::install(dl::Engine& e) {
  e.addFrameHook([&e, placed = false]() mutable {
    if (placed) return;
    placed = true;
    dl::Scene& scene = e.scene();
    dl::GameObject& root = scene.create("save_notice");
    root.ui = true;
    root.setPosition({0, -300});  // below the screens' own buttons
    dl::Image& back = uiChild(scene, "save_notice_back", root).add<dl::Image>();
    back.sprite = "toast_pill";
    back.size = {1000, 84};
    back.color = {0, 0, 0, 0};
    back.raycast = false;
    back.order = kOrder;
    dl::Text& txt = uiChild(scene, "save_notice_txt", root).add<dl::Text>();
    txt.fontSize = 24;
    txt.font = dl::Text::Font::Bold;
    txt.order = kOrder + 1;
    SaveNotice& notice = root.add<SaveNotice>();
    notice.txt = &txt;
    notice.back = &back;
    e.dontDestroyOnLoad(&root);
  });
}

void SaveNotice::update() {
  if (!txt || txt->obj().activeSelf()) return;  // one toast at a time; the next waits
  const std::string text = dl::Engine::get().prefs().takeNotice();
  if (!text.empty()) startRoutine(Toast::play(txt, back, text, kSeconds));
}
