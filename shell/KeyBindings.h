#pragma once
#include <string>
#include <vector>

// What each key does: one key per action, changeable on the settings' Controls page and kept in
// the save under "key_" + the action's id. A key reaches the same control a tap would, so a key
// can do nothing that a tap cannot.
struct KeyAction {
  std::string id;
  std::string label;  // as the Controls page and the help show it
  std::string key;    // the default
  std::string op;     // the operation of the control the key taps; "" for back and confirm
  std::string arg;    // that control's argument as a script writes it, or ""
  bool hint = false;  // its key is shown on the control itself
};

class KeyBindings {
 public:
  static const std::vector<KeyAction>& actions();
  static const KeyAction* action(const std::string& id);
  // The key in force for the action: the saved one when it still names a key, else the default.
  static std::string keyFor(const std::string& id);
  // The action the key is bound to, or null.
  static const KeyAction* actionFor(const std::string& key);
  // Binds the key to the action; the action that had the key takes this one's old key, so no key
  // does two things. False (and nothing changes) for an unknown action, an unknown key, or one the
  // window keeps for itself.
  static bool rebind(const std::string& id, const std::string& key);
  static void resetAll();
  // Keys no action may take: fullscreen, and the phone's back key, which always goes back.
  static bool reserved(const std::string& key);
  static std::string prefKey(const std::string& id) { return "key_" + id; }
  // How a key reads on a button or a page: "ESC", "SPACE", "Q".
  static std::string shown(const std::string& key);
};
