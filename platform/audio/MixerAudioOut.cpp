/*
 * Plays raw Pcm clips through SDL_mixer's channels and names each started sound with an int that
 * encodes its channel and that channel's generation. Starting a clip picks an idle channel, wraps
 * the samples in a cached chunk and bumps the generation; later calls decode the id and do nothing
 * once the channel has moved on. Chunks borrow the Pcm's samples, so a clip must stay in memory
 * while it sounds.
 */
#include "platform/audio/MixerAudioOut.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace dl {

namespace {
constexpr int kRate = 44100;
// Keeps the largest id within int: 33554430 * 64 + 63 + 1 = 2147483584, just below INT_MAX.
constexpr int kMaxGeneration = INT_MAX / MixerAudioOut::kChannels - 1;

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioOut::~MixerAudioOut() { close(); }

bool MixerAudioOut::open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  // No format changes allowed: chunks are our raw samples, so the device must take them as they are.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error_ = Mix_GetError();
    // Undoes the SDL_InitSubSystem above, since close() does nothing while open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
  return true;
}

void MixerAudioOut::close() {
  if (!open_) return;
  // Channels stop before their chunks are freed, and chunks go before the device closes.
  // generation_ is kept, so ids from before a reopen do not match voices started later.
  Mix_HaltChannel(-1);
  freeChunks();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

void MixerAudioOut::freeChunks() {
  // Frees only the chunk headers; the samples belong to the Pcm.
  for (auto& entry : chunks_) Mix_FreeChunk(entry.second.chunk);
  chunks_.clear();
}

Mix_Chunk* MixerAudioOut::chunkFor(const Pcm& pcm) {
  Cached& c = chunks_[&pcm];
  // A Pcm freed and another made at the same address must not play the old chunk.
  if (c.chunk && (c.data != pcm.samples.data() || c.count != pcm.samples.size())) {
    Mix_FreeChunk(c.chunk);  // halts any channel still playing it
    c.chunk = nullptr;
  }
  if (!c.chunk) {
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.samples.data()));
    c.chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm.samples.size() * sizeof(int16_t)));
    c.data = pcm.samples.data();
    c.count = pcm.samples.size();
  }
  return c.chunk;
}

int MixerAudioOut::freeChannel() const {
  for (int ch = 0; ch < kChannels; ++ch)
    if (!Mix_Playing(ch)) return ch;  // paused channels count as playing, so they are kept
  return -1;
}

int MixerAudioOut::play(const Pcm& pcm, float volume, bool loop) {
  if (!open_ || pcm.samples.empty()) return 0;
  if (pcm.rate != kRate || pcm.channels != 2) {
    if (!std::exchange(warnedFormat_, true)) logLine("audio: only 44.1 kHz stereo clips can play");
    return 0;
  }
  const int ch = freeChannel();
  if (ch < 0) {
    if (!std::exchange(warnedFull_, true)) logLine("audio: all 64 voices busy; a sound was dropped");
    return 0;
  }
  Mix_Chunk* chunk = chunkFor(pcm);
  if (!chunk) return 0;
  // Set before the start, so the first samples already have the right volume.
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
  int& gen = generation_[ch];
  // Wraps to 1, because generation 0 means the channel has never played.
  gen = gen >= kMaxGeneration ? 1 : gen + 1;
  // Channel 3 in generation 1 gives 1 * 64 + 3 + 1 = 68; channelOf takes 67 apart again into 67 %
  // 64 = 3 and 67 / 64 = 1. The + 1 keeps 0 free for failure.
  return gen * kChannels + ch + 1;
}

int MixerAudioOut::channelOf(int voice) const {
  if (!open_ || voice <= 0) return -1;
  const int ch = (voice - 1) % kChannels;
  const int gen = (voice - 1) / kChannels;
  return gen != 0 && generation_[ch] == gen ? ch : -1;
}

void MixerAudioOut::stop(int voice) {
  if (const int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudioOut::pause(int voice) {
  if (const int ch = channelOf(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudioOut::resume(int voice) {
  if (const int ch = channelOf(voice); ch >= 0) Mix_Resume(ch);
}

void MixerAudioOut::setVolume(int voice, float volume) {
  if (const int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool MixerAudioOut::playing(int voice) const {
  const int ch = channelOf(voice);
  // A clip that ran out still matches its generation until the channel is reused, so the mixer is
  // asked as well.
  return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace dl
