/*
 * Builds a two-column list of key bindings in code and lets the player change them one at a time.
 * A row's button calls listen, which stores the action in listening_ and asks Hotkeys for the next
 * key; take then tries to rebind it, and refresh rewrites the captions from KeyBindings. The same
 * panel switches between the sound page and the key page.
 */
#include "screens/ControlsPanel.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "screens/TabLook.h"
#include "shell/GlobalData.h"
#include "shell/Hotkeys.h"
#include "shell/KeyBindings.h"

namespace {
constexpr int kPerColumn = 10;
constexpr float kRowStep = 34, kTop = 160, kColumn = 290;
constexpr const char* kHint = "Tap a key to change it, then press the new key. Esc keeps the old one.";

dl::Text& label(dl::GameObject& o, const std::string& text, int size, dl::Color c) {
  auto& t = o.add<dl::Text>();
  t.text = text;
  t.fontSize = size;
  t.font = dl::Text::Font::Bold;
  t.color = c;
  return t;
}
}  // namespace

void ControlsPanel::describe(dl::Fields& f) {
  f.ref("page", page);
  f.ref("sound_page", sound_page);
  f.ref("tabs", tabs);
  f.ref("hint", hint);
}

// The rows must exist before refresh can fill in their captions. Page 0 is the sound page, so the
// key page starts hidden.
void ControlsPanel::start() {
  buildRows();
  refresh();
  showPage(0);
}

// A capture still waiting is dropped, since its callback points at this panel.
void ControlsPanel::onDestroy() {
  if (!listening_.empty()) Hotkeys::capture(nullptr);
}

// One row per action, in two columns: its name, and a button with its key.
void ControlsPanel::buildRows() {
  if (!page) return;
  dl::Scene& s = *page->scene();
  const auto& list = KeyBindings::actions();
  for (size_t i = 0; i < list.size(); ++i) {
    const KeyAction& a = list[i];
    // The first ten actions go left, later ones right. Index 13 lands at x = 290 and y = 160 - 3 *
    // 34 = 58.
    float x = (static_cast<int>(i) / kPerColumn == 0 ? -1.0f : 1.0f) * kColumn;
    float y = kTop - static_cast<float>(static_cast<int>(i) % kPerColumn) * kRowStep;
    dl::GameObject& name = s.create("key_label_" + a.id, page);
    name.localPos = {x - 105, y};
    dl::Text& t = label(name, a.label, 17, {1, 0.85f, 0.54f, 1});
    t.align = dl::Text::Align::Left;
    t.box = {300, 30};
    dl::GameObject& btn = s.create("key_" + a.id, page);
    btn.localPos = {x + 175, y};
    auto& img = btn.add<dl::Image>();
    img.sprite = "btn_sand";
    img.size = {150, 30};
    auto& b = btn.add<dl::Button>();
    // The binding names this panel's own object as its target, so the tap reaches listen here with
    // the action's id.
    b.bindings.push_back({"listen", dl::Arg::ofString(a.id), obj().name});
    dl::GameObject& cap = s.create("key_" + a.id + "_text", &btn);
    cap.localPos = {0, 1};
    keys_.push_back({a.id, &label(cap, "", 16, {0.23f, 0.14f, 0.08f, 1})});
  }
}

void ControlsPanel::refresh() {
  // At most one row shows the prompt, as listening_ holds a single id and is empty when no key is
  // awaited.
  for (auto& [id, text] : keys_)
    text->text = id == listening_ ? "PRESS A KEY" : KeyBindings::shown(KeyBindings::keyFor(id));
}

void ControlsPanel::showPage(int x) {
  if (x != 0 && x != 1) return;
  play(ctx().shared().tick);
  if (sound_page) sound_page->setActive(x == 0);
  if (page) page->setActive(x == 1);
  for (size_t i = 0; i < tabs.size(); ++i) paintTab(tabs[i], static_cast<int>(i) == x);
}

void ControlsPanel::listen(const std::string& id) {
  const KeyAction* a = KeyBindings::action(id);
  if (!a) return;
  play(ctx().shared().bclick);
  listening_ = id;
  if (hint) hint->text = "Press the new key for " + a->label + ". Esc keeps the old one.";
  refresh();
  // The handle: the page may be gone (a right click leaves the screen) before a key comes.
  dl::ObjHandle self = obj().handle();
  Hotkeys::capture([this, self, id](const std::string& key) {
    if (self) take(id, key);
  });
}

void ControlsPanel::take(const std::string& id, const std::string& key) {
  // Cleared first so that the refresh at the end shows a key again, whichever branch is taken.
  listening_.clear();
  // Read before rebind, which may change it; the messages below need the old key.
  std::string was = KeyBindings::keyFor(id);
  // Escape cancels for every action but "back", which may be bound to Escape itself.
  if (key == "Escape" && id != "back") {
    if (hint) hint->text = kHint;
  } else if (!KeyBindings::rebind(id, key)) {
    play(ctx().shared().wclick);
    if (hint) hint->text = KeyBindings::shown(key) + " cannot be bound; " + KeyBindings::shown(was) + " stays.";
  } else {
    play(ctx().shared().tick);
    // If another action now answers to the old key, the two have swapped, and the hint says so.
    const KeyAction* other = KeyBindings::actionFor(was);
    if (hint)
      hint->text = other && other->id != id ? KeyBindings::shown(key) + " was taken: " + other->label + " now has " +
                                                  KeyBindings::shown(was) + "."
                                            : std::string(kHint);
  }
  refresh();
}

void ControlsPanel::resetKeys() {
  play(ctx().shared().bclick);
  // Without this, the next key pressed would still be taken for the action that was waiting,
  // undoing part of the reset.
  if (!listening_.empty()) Hotkeys::capture(nullptr);
  listening_.clear();
  KeyBindings::resetAll();
  if (hint) hint->text = kHint;
  refresh();
}

void ControlsPanel::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<ControlsPanel>();
  ops.op<ControlsPanel>("showPage", &ControlsPanel::showPage);
  ops.op<ControlsPanel>("listen", &ControlsPanel::listen);
  ops.op<ControlsPanel>("resetKeys", &ControlsPanel::resetKeys);
}
