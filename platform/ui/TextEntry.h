#pragma once
#include <functional>
#include <string>

namespace dl {

// Where typed text and keys go while a text field has the focus: to its owner alone, so a letter
// typed into a field never reaches the game's hotkeys and is never noted in a replay (it may be a
// password). One owner at a time.
class TextEntry {
 public:
  struct Owner {
    std::function<void(const std::string& utf8)> typed;
    std::function<void(const std::string& key)> key;  // every key but the window's own F11
  };
  static void take(const void* who, Owner owner);
  static void release(const void* who);  // only the owner that holds the focus lets it go
  static bool active();
  // False when no field has the focus.
  static bool type(const std::string& utf8);
  static bool key(const std::string& key);

  // The system clipboard in a window; without one, the process's own.
  static std::string clipboard();
  static void setClipboard(const std::string& text);
};

}  // namespace dl
