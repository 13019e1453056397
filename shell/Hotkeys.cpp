#include "shell/Hotkeys.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyInput.h"
#include "shell/KeyBindings.h"
#include "shell/KeyHint.h"

namespace {
// A capture under way belongs to the running engine's screen.
struct Listening {
  Hotkeys::Capture capture;
};
}  // namespace

Hotkeys::Capture& Hotkeys::capture_() { return dl::Engine::get().part<Listening>().capture; }

void Hotkeys::install() {
  dl::KeyInput::setHandler(&Hotkeys::handle);
  // A screen without a behaviour that takes the back gesture goes back by its home button.
  dl::Engine::setBackOps({"back", "goHome", "gotoHome"});
  dl::Engine::addSceneHook(&Hotkeys::addHints);
}

void Hotkeys::handle(const std::string& key) {
  dl::Engine& e = dl::Engine::get();
  if (capturing()) {
    // The capture is cleared before it is called, so it takes a single key and may set a new
    // capture itself. Being tested first, it also receives "AC Back".
    Capture c = std::exchange(capture_(), nullptr);
    c(key);
    return;
  }
  if (key == "AC Back") {
    e.back();
    return;
  }
  const KeyAction* a = KeyBindings::actionFor(key);
  if (!a) return;
  // Back and confirm go straight to the engine; other actions press the control bound to their
  // operation, with null standing for no argument.
  if (a->id == "back") e.back();
  else if (a->id == "confirm") e.confirm();
  else e.pressControl(a->op, a->arg.empty() ? nullptr : &a->arg);
}

void Hotkeys::addHints(dl::Scene& scene) {
  for (const KeyAction& a : KeyBindings::actions()) {
    if (!a.hint) continue;
    std::string key = KeyBindings::keyFor(a.id);
    // Controls are collected first and marked after the walk, so KeyHint::add does not run while
    // scene.each is still iterating.
    std::vector<dl::GameObject*> controls;
    scene.each(
        [&](dl::GameObject& o) {
          auto* b = o.get<dl::Button>();
          if (b && o.ui && b->bound(a.op, a.arg.empty() ? nullptr : &a.arg)) controls.push_back(&o);
        },
        false);
    for (dl::GameObject* c : controls) KeyHint::add(*c, key);
  }
  // The button Enter takes is marked with the key, which is all the focus look it needs.
  std::vector<dl::GameObject*> focused;
  scene.each(
      [&](dl::GameObject& o) {
        if (auto* b = o.get<dl::Button>(); b && b->focus && o.ui) focused.push_back(&o);
      },
      false);
  for (dl::GameObject* c : focused) KeyHint::add(*c, KeyBindings::keyFor("confirm"));
}
