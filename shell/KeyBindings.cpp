/*
 * Joins a fixed table of actions with the keys saved for them. Nothing is cached: keyFor() reads
 * the save on each call, and actionFor() and rebind() go through it, so a new binding counts at
 * once.
 */
#include "shell/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/KeyInput.h"

const std::vector<KeyAction>& KeyBindings::actions() {
  // Ids are part of the save's keys, so renaming one loses its saved binding. Hotkeys handles
  // "back" and "confirm" by id, which is why they carry no operation; rows sharing an operation
  // are told apart by their argument.
  static const std::vector<KeyAction> list = {
      {"back", "BACK / PAUSE", "Escape", "", "", false},
      {"confirm", "DIALOGUE BUTTON", "Return", "", "", false},
      {"pause", "PAUSE MENU", "P", "menuHandle", "", false},
      {"start", "START THE PHASE", "Space", "startMission", "", false},
      {"speed1", "SPEED x1", "1", "changeSpeed", "1", false},
      {"speed2", "SPEED x2", "2", "changeSpeed", "2", false},
      {"speed4", "SPEED x4", "4", "changeSpeed", "4", false},
      {"auto", "AUTO PLAY", "A", "changeAutoPlay", "", false},
      {"music", "MUTE MUSIC", "M", "onoffMusic", "", false},
      {"sound", "MUTE SOUNDS", "N", "onoffSound", "", false},
      {"talos", "TALOS", "Q", "chooseGun", "TALOS", true},
      {"bors", "BORS", "W", "chooseGun", "BORS", true},
      {"solo", "SOLO", "E", "chooseGun", "SOLO", true},
      {"zat", "ZAT", "R", "chooseGun", "ZAT", true},
      {"blob", "BLOB", "T", "chooseGun", "BLOB", true},
      {"pad", "GUN PAD", "Z", "chooseSpec", "1", true},
      {"booster", "BOOSTER", "X", "chooseSpec", "2", true},
      {"oil", "OIL COMPONENT", "C", "chooseSpec", "3", true},
      {"cancel", "DROP THE PICK", "Backspace", "resetPanel", "", false},
  };
  return list;
}

const KeyAction* KeyBindings::action(const std::string& id) {
  for (const KeyAction& a : actions())
    if (a.id == id) return &a;
  return nullptr;
}

bool KeyBindings::reserved(const std::string& key) { return key == "F11" || key == "AC Back"; }

std::string KeyBindings::keyFor(const std::string& id) {
  const KeyAction* a = action(id);
  if (!a) return "";
  std::string saved = dl::KeyInput::canonical(dl::Engine::get().prefs().getString(prefKey(id), a->key));
  // Checked on reading as well, so a saved value that rebind() would refuse falls back to the
  // default.
  return saved.empty() || reserved(saved) ? a->key : saved;
}

const KeyAction* KeyBindings::actionFor(const std::string& key) {
  // The match is exact, so the key must come in its canonical spelling. If two actions share a
  // key, the earlier row wins.
  for (const KeyAction& a : actions())
    if (keyFor(a.id) == key) return &a;
  return nullptr;
}

bool KeyBindings::rebind(const std::string& id, const std::string& key) {
  std::string k = dl::KeyInput::canonical(key);
  if (!action(id) || k.empty() || reserved(k)) return false;
  dl::PrefsStore& p = dl::Engine::get().prefs();
  // Read before anything is written, as the other action needs it. With TALOS on Q and BORS on W,
  // binding TALOS to W first saves Q for BORS, then W for TALOS.
  std::string old = keyFor(id);
  for (const KeyAction& a : actions())
    if (a.id != id && keyFor(a.id) == k) p.setString(prefKey(a.id), old);
  p.setString(prefKey(id), k);
  return true;
}

void KeyBindings::resetAll() {
  dl::PrefsStore& p = dl::Engine::get().prefs();
  // Writes the defaults out instead of clearing the entries, so a later change to a default in the
  // table does not reach a save that was reset.
  for (const KeyAction& a : actions()) p.setString(prefKey(a.id), a.key);
}

std::string KeyBindings::shown(const std::string& key) {
  if (key == "Escape") return "ESC";
  if (key == "Return") return "ENTER";
  std::string s = key;
  // toupper is undefined for negative values, so the character goes in as unsigned.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
