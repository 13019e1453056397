#pragma once
#include <string>

#include "platform/core/Math.h"

namespace dl {
class Scene;
}

// The colours of the signals that a player must tell apart at a glance: health bars, the sign-in
// button, refusal messages, and the pads offered for sale or free for the picked gun. The standard
// palette rests on red against green; the colour-blind safe one puts blue against orange, which
// reads the same with every common kind of colour blindness.
class Palette {
 public:
  enum Id { Standard = 0, ColourBlind = 1 };

  static Id current();  // as kept in the save

  static dl::Color signInButton(bool signedIn);
  static dl::Color refusalText();
  static std::string healthFillSprite();
  // The tint of a pad's sprite; its alpha is the pad's own business and stays.
  static dl::Color padTint(bool offered, bool freeForPick);

  // Brings every signal of a scene, its templates included, to the current palette.
  static void apply(dl::Scene& scene);
};
