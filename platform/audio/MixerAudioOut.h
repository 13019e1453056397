#pragma once
// The sound device through SDL2_mixer: 44.1 kHz stereo 16-bit, 64 voices at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioOut.h"

struct Mix_Chunk;  // SDL2_mixer's; only MixerAudioOut.cpp sees SDL

namespace dl {

class MixerAudioOut : public AudioOut {
 public:
  static constexpr int kChannels = 64;

  MixerAudioOut() = default;
  ~MixerAudioOut() override;
  MixerAudioOut(const MixerAudioOut&) = delete;
  MixerAudioOut& operator=(const MixerAudioOut&) = delete;

  // False if no device opens (no sound card, as on CI); error() then says why. SDL_mixer is
  // global, so only one MixerAudioOut may be open at a time.
  bool open();
  void close();
  bool isOpen() const { return open_; }
  const std::string& error() const { return error_; }

  int play(const Pcm& pcm, float volume, bool loop) override;
  void stop(int voice) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void setVolume(int voice, float volume) override;
  bool playing(int voice) const override;

 private:
  // A Pcm becomes a chunk once; the chunk reads the Pcm's own samples.
  struct Cached {
    const int16_t* data = nullptr;
    std::size_t count = 0;
    Mix_Chunk* chunk = nullptr;
  };

  Mix_Chunk* chunkFor(const Pcm& pcm);
  int freeChannel() const;
  // The channel a voice plays on, or -1 once that channel has moved on to a newer voice.
  int channelOf(int voice) const;
  void freeChunks();

  bool open_ = false;
  bool warnedFormat_ = false, warnedFull_ = false;
  std::string error_;
  std::unordered_map<const Pcm*, Cached> chunks_;
  // Bumped each time a channel starts a voice; a voice id carries the generation it started in.
  std::array<int, kChannels> generation_{};
};

}  // namespace dl
