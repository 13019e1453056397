#pragma once

#include "platform/audio/AudioOut.h"

namespace dl {

// For machines without a sound device and for headless runs: accepts everything, sounds nothing.
class NullAudioOut : public AudioOut {
 public:
  int play(const Pcm& pcm, float volume, bool loop) override;
  void stop(int) override {}
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  bool playing(int) const override { return false; }
  bool audible() const override { return false; }

 private:
  int last_ = 0;
};

}  // namespace dl
