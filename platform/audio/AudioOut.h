#pragma once
// Where audio players send their sound. Players track play time themselves, so an output that
// cannot sound (no device) is a valid one.

#include "platform/audio/Synth.h"

namespace dl {

class AudioOut {
 public:
  virtual ~AudioOut();
  // A voice id (> 0), or 0 if the clip could not play. The Pcm must outlive the voice.
  virtual int play(const Pcm& pcm, float volume, bool loop) = 0;
  // Unknown or finished voices are ignored.
  virtual void stop(int voice) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;  // 0..1, clamped
  // True from play until the voice ends or is stopped, paused or not.
  virtual bool playing(int voice) const = 0;
  // Whether what it plays is heard at all; one that is not is handed no samples to make.
  virtual bool audible() const { return true; }
};

}  // namespace dl
