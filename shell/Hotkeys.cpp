#include "shell/Hotkeys.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyInput.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/KeyBindings.h"

namespace {
constexpr float kCapHeight = 22;

// The cap sits in the control's top right corner, drawn above the control and its picture.
void addHint(dl::GameObject& control, const std::string& key) {
  dl::Engine& e = dl::Engine::get();
  dl::Vec2 area = e.areaOf(control);
  const std::string text = KeyBindings::shown(key);
  const dl::Vec2 kCap{14 + 9.0f * static_cast<float>(text.size()), kCapHeight};
  int order = 0;
  for (dl::Visual* v : control.getAll<dl::Visual>()) order = std::max(order, v->order);
  for (dl::GameObject* c : control.children())
    if (auto* v = c->get<dl::Visual>()) order = std::max(order, v->order);
  dl::GameObject& cap = control.scene()->create("key_hint", &control);
  cap.localPos = {area.x / 2 - kCap.x / 2 - 6, area.y / 2 - kCap.y / 2 - 6};
  auto& back = cap.add<dl::Image>();
  back.sprite = "white";
  back.size = kCap;
  back.color = {0.1f, 0.06f, 0.04f, 0.78f};
  back.raycast = false;
  back.order = order + 1;
  auto& label = cap.add<dl::Text>();
  label.text = text;
  label.fontSize = 14;
  label.font = dl::Text::Font::Bold;
  label.color = {1, 0.95f, 0.84f, 1};
  label.order = order + 2;
}
}  // namespace

Hotkeys::Capture& Hotkeys::capture_() {
  static Capture c;
  return c;
}

void Hotkeys::install() {
  dl::KeyInput::setHandler(&Hotkeys::handle);
  // A screen without a behaviour that takes the back gesture goes back by its home button.
  dl::Engine::setBackOps({"back", "goHome", "gotoHome"});
  dl::Engine::addSceneHook(&Hotkeys::addHints);
}

void Hotkeys::handle(const std::string& key) {
  dl::Engine& e = dl::Engine::get();
  if (capturing()) {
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
  if (a->id == "back") e.back();
  else if (a->id == "confirm") e.confirm();
  else e.pressControl(a->op, a->arg.empty() ? nullptr : &a->arg);
}

void Hotkeys::addHints(dl::Scene& scene) {
  for (const KeyAction& a : KeyBindings::actions()) {
    if (!a.hint) continue;
    std::string key = KeyBindings::keyFor(a.id);
    std::vector<dl::GameObject*> controls;
    scene.each([&](dl::GameObject& o) {
      auto* b = o.get<dl::Button>();
      if (b && o.ui && b->bound(a.op, a.arg.empty() ? nullptr : &a.arg)) controls.push_back(&o);
    }, false);
    for (dl::GameObject* c : controls) addHint(*c, key);
  }
  // The button Enter takes is marked with the key, which is all the focus look it needs.
  std::vector<dl::GameObject*> focused;
  scene.each([&](dl::GameObject& o) {
    if (auto* b = o.get<dl::Button>(); b && b->focus && o.ui) focused.push_back(&o);
  }, false);
  for (dl::GameObject* c : focused) addHint(*c, KeyBindings::keyFor("confirm"));
}
