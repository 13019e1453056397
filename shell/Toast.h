#pragma once
#include <string>

#include "platform/core/Routine.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

// The toast both the battle and the mission pick show: the text fades in over a dark backdrop,
// holds for a number of seconds and fades out; the label and backdrop then get their colours back.
class Toast {
 public:
  static dl::Routine play(dl::Text* txt, dl::Image* back, std::string text, int seconds);
  // Text white and backdrop black at alpha / 1.2, from 0 to 1 (in) or 1 to 0 (out) over `duration`.
  static dl::Routine fade(dl::Text* txt, dl::Image* back, bool fadeIn, float duration);
};
