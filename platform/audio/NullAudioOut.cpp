#include "platform/audio/NullAudioOut.h"

#include <climits>

namespace dl {

// Hands out ids like a real output, so players behave the same with or without a device.
int NullAudioOut::play(const Pcm&, float, bool) {
  last_ = last_ == INT_MAX ? 1 : last_ + 1;
  return last_;
}

}  // namespace dl
