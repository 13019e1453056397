/*
 * Turns a JSON sound definition into 16-bit stereo samples, or only into its length. A definition
 * with "tracks" goes to the music renderer; any other is read as an effect, a list of voices all
 * struck at time zero. Both give a float mix that is scaled to a target peak and rounded. Errors
 * travel as exceptions up to the two public functions, which turn them into a silent clip or a
 * false result.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthVoice.h"
#include "platform/core/Log.h"

namespace dl {

namespace {

using json = nlohmann::json;
constexpr double kMaxEffectSeconds = 60;
constexpr double kSilenceSeconds = 0.1;
// Effects peak just under full scale; music sits lower so effects stay audible over it.
constexpr double kEffectPeakDb = -1.0;
constexpr double kMusicPeakDb = -6.0;

// The voices of an effect and its length in frames.
std::vector<synth::Voice> readEffect(const json& def, std::size_t& frames) {
  synth::checkKeys(def, {"voices", "peak"}, "sound");
  const json& list = def.at("voices");
  if (!list.is_array() || list.empty()) synth::fail("voices must be a non-empty list");
  std::vector<synth::Voice> voices;
  double seconds = 0;
  for (const json& v : list) {
    voices.push_back(synth::parseVoice(v));
    // The longest voice sets the length. The default Strike differs from the one renderEffect uses
    // only in its seed.
    seconds = std::max(seconds, synth::strikeEnd(voices.back(), synth::Strike{}));
  }
  if (seconds > kMaxEffectSeconds) synth::fail("sound is longer than 60 s");
  // Rounded up so that the last partial frame of a tail is kept.
  frames = static_cast<std::size_t>(std::ceil(seconds * synth::kRate));
  return voices;
}

synth::Mix renderEffect(const json& def) {
  std::size_t frames = 0;
  const std::vector<synth::Voice> voices = readEffect(def, frames);
  synth::Mix mix;
  mix.frames.assign(2 * frames, 0.0f);
  uint32_t seed = 0;
  for (const synth::Voice& v : voices) {
    synth::Strike s;
    s.seed = ++seed;  // two noise voices in one sound must not be the same noise
    synth::renderVoice(v, s, mix);
  }
  return mix;
}

// Scales the whole mix so its loudest sample lands on peakDb, whatever the voices add up to. With
// a peak of 0.5 and -6 dB the scale is 0.501 / 0.5 = 1.002, and the loudest sample becomes about
// 16422.
Pcm toPcm(const synth::Mix& mix, double peakDb) {
  float peak = 0;
  for (float x : mix.frames) peak = std::max(peak, std::fabs(x));
  // A mix that is practically silent gets scale 0, which avoids dividing by zero or blowing up
  // rounding noise.
  const double scale = peak > 1e-9f ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
  Pcm pcm;
  pcm.rate = synth::kRate;
  pcm.samples.resize(mix.frames.size());
  std::transform(mix.frames.begin(), mix.frames.end(), pcm.samples.begin(), [scale](float x) {
    return static_cast<int16_t>(std::clamp(std::lround(x * scale * 32767.0), -32767L, 32767L));
  });
  return pcm;
}

Pcm silence() {
  Pcm pcm;
  // 0.1 s at the default 44100 Hz is 4410 frames, or 8820 samples.
  pcm.samples.assign(2 * static_cast<std::size_t>(kSilenceSeconds * pcm.rate), 0);
  return pcm;
}

}  // namespace

float Pcm::seconds() const {
  if (rate <= 0 || channels <= 0) return 0.0f;
  return static_cast<float>(samples.size()) / static_cast<float>(channels) / static_cast<float>(rate);
}

bool synthesizedFrames(const json& soundDef, std::size_t& frames) {
  try {
    if (!soundDef.is_object()) return false;
    const bool music = soundDef.contains("tracks");
    // Called only for its range check: synthesize reads the same key, and a peak it refuses yields
    // the short silence, whose length differs from the definition's. Checks added to synthesize
    // belong here too.
    synth::number(soundDef, "peak", music ? kMusicPeakDb : kEffectPeakDb, -60, 0);
    if (music) {
      frames = synth::musicFrames(soundDef);
    } else {
      readEffect(soundDef, frames);
    }
    return true;
  } catch (const std::exception&) {
    // frames is left untouched on this path.
    return false;
  }
}

Pcm synthesize(const json& soundDef, const std::string& label) {
  try {
    if (!soundDef.is_object()) synth::fail("a sound must be an object");
    const bool music = soundDef.contains("tracks");
    const double peakDb = synth::number(soundDef, "peak", music ? kMusicPeakDb : kEffectPeakDb, -60, 0);
    // Rendering stays inside the try, so errors from the JSON library, such as a missing key, also
    // end in silence.
    return toPcm(music ? synth::renderMusic(soundDef) : renderEffect(soundDef), peakDb);
  } catch (const std::exception& e) {
    logLine("sound '" + label + "': " + e.what() + "; playing silence");
    return silence();
  }
}

}  // namespace dl
