#pragma once
#include <string>

#include "platform/core/Component.h"

namespace dl {

// Plays one named clip. It keeps its own play time, so "is playing" answers the same with or
// without a sound device.
class AudioPlayer : public Component {
 public:
  static constexpr const char* kKind = "AudioPlayer";
  std::string clip;
  bool loop = false;
  bool playOnAwake = false;

  AudioPlayer() : Component(true) {}
  AudioPlayer(const AudioPlayer& o);
  ~AudioPlayer() override;
  std::string kind() const override { return kKind; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<AudioPlayer>(*this); }
  // As if this one were gone and `src` cloned: its sound stops.
  bool assign(const Component& src) override;
  bool restsAsCopy() const override { return true; }
  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;

  // Starts the clip's clock at once; music the library is still rendering is heard from the
  // first frame it is ready (an output nobody hears never waits).
  void play();
  void stop();
  void pause();
  void unpause();
  bool isPlaying() const;
  float volume() const { return volume_; }
  void setVolume(float v);
  void step(float dt) override;
  bool steps() const override { return true; }

 private:
  // Rests unless it waits, unpaused, for its samples.
  void settle() { setResting(!waiting_ || paused_); }
  int voice_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool waiting_ = false;  // played before its samples were ready
  double startedAt_ = 0;
  double pausedAt_ = 0;
  float volume_ = 1;
};

// Plays `p` when the scene has one; a screen's sounds are optional references.
void play(AudioPlayer* p);

}  // namespace dl
