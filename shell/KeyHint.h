#pragma once
#include <string>

namespace dl {
class GameObject;
}

// The key mark of a control: a small dark cap with the key's name in a top corner, drawn above
// the control. It keeps clear of a mark already in that corner (a lock) and of the control's label.
class KeyHint {
 public:
  static void add(dl::GameObject& control, const std::string& key);
};
