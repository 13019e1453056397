#pragma once
#include <string>

namespace dl {
class Animator;
class Behaviour;
class Text;
}  // namespace dl

// The message strip of the upgrade and market screens: a text shown by raising its animator's
// "bool" flag, lowered a second later by the host screen's "resetAnim".
class MessageStrip {
 public:
  static void show(dl::Behaviour& host, dl::Text* text, dl::Animator* anim, const std::string& m);
  static void hide(dl::Animator* anim);
};
