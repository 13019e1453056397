#include "platform/audio/AudioPlayer.h"

#include <algorithm>

#include "platform/audio/AudioOut.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Engine.h"

namespace dl {

// A copy belongs to no object until one takes it, so the base starts afresh.
AudioPlayer::AudioPlayer(const AudioPlayer& o)  // NOLINT(bugprone-copy-constructor-init)
    : Component(true), clip(o.clip), loop(o.loop), playOnAwake(o.playOnAwake), volume_(o.volume_) {}

AudioPlayer::~AudioPlayer() {
  if (voice_ && Engine::alive()) Engine::get().audio().stop(voice_);
}

bool AudioPlayer::assign(const Component& src) {
  const auto& o = static_cast<const AudioPlayer&>(src);
  if (voice_ && Engine::alive()) Engine::get().audio().stop(voice_);
  voice_ = 0;
  playing_ = paused_ = waiting_ = false;
  startedAt_ = pausedAt_ = 0;
  clip = o.clip;
  loop = o.loop;
  playOnAwake = o.playOnAwake;
  volume_ = o.volume_;
  return true;
}

void AudioPlayer::load(const nlohmann::json& j) {
  clip = j.value("clip", clip);
  loop = j.value("loop", loop);
  playOnAwake = j.value("playOnAwake", playOnAwake);
  volume_ = std::clamp(j.value("volume", volume_), 0.0f, 1.0f);
  // Rendered ahead, off the main thread, for an output that sounds.
  if (Engine::alive() && Engine::get().audio().audible()) Engine::get().sounds().prepare(clip);
}

void AudioPlayer::report(nlohmann::json& j) const {
  j["audio"] = {{"clip", clip}, {"playing", isPlaying()}, {"volume", volume_}};
}

void AudioPlayer::play() {
  Engine& e = Engine::get();
  if (voice_) e.audio().stop(voice_);
  voice_ = 0;
  waiting_ = false;
  // Nobody hears a silent output: it gets no samples, and none are made for it.
  static const Pcm kUnheard;
  const bool known = e.sounds().has(clip);
  const Pcm* pcm = !known ? e.sounds().find(clip) : e.audio().audible() ? e.sounds().ready(clip) : &kUnheard;
  if (!known) return settle();  // said once by the library
  // A short effect the worker has not reached yet is made here, so it sounds with what it marks.
  if (!pcm && !e.sounds().isMusic(clip)) pcm = e.sounds().find(clip);
  if (pcm) {
    voice_ = e.audio().play(*pcm, volume_, loop);
  } else {
    e.sounds().prepare(clip);
    waiting_ = true;
  }
  playing_ = true;
  paused_ = false;
  startedAt_ = e.time();
  settle();
}

void AudioPlayer::step(float) {
  if (!waiting_ || paused_) return settle();
  Engine& e = Engine::get();
  const Pcm* pcm = e.sounds().ready(clip);
  if (!pcm) return;
  waiting_ = false;
  if (isPlaying()) voice_ = e.audio().play(*pcm, volume_, loop);
  settle();
}

void AudioPlayer::stop() {
  if (voice_) Engine::get().audio().stop(voice_);
  voice_ = 0;
  waiting_ = false;
  playing_ = false;
  paused_ = false;
  settle();
}

void AudioPlayer::pause() {
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = Engine::get().time();
  if (voice_) Engine::get().audio().pause(voice_);
  settle();
}

void AudioPlayer::unpause() {
  if (!paused_) return;
  paused_ = false;
  startedAt_ += Engine::get().time() - pausedAt_;
  if (voice_) Engine::get().audio().resume(voice_);
  settle();
}

bool AudioPlayer::isPlaying() const {
  if (!playing_ || paused_) return false;
  if (loop) return true;
  Engine& e = Engine::get();
  return e.time() < startedAt_ + e.sounds().lengthOf(clip);
}

void AudioPlayer::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_) Engine::get().audio().setVolume(voice_, volume_);
}

void play(AudioPlayer* p) {
  if (p) p->play();
}

}  // namespace dl
