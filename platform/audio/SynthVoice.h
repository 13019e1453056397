#pragma once
// One synthesiser voice: an oscillator through filters under an envelope, added into a stereo mix.
// Parsed once from JSON, then struck any number of times (a sound effect strikes it once, a music
// track once per note).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dl::synth {

constexpr int kRate = 44100;

// Interleaved stereo floats. A looping mix wraps tails past its end round to its start, so the
// loop point is seamless.
struct Mix {
  std::vector<float> frames;
  bool wrap = false;
  std::size_t frameCount() const { return frames.size() / 2; }
};

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Pluck };

// A value moving from start to end over `time` seconds (0: over the whole voice), then holding.
struct Sweep {
  double start = 440;
  double end = 440;
  bool exponential = true;
  double time = 0;
  double at(double t, double voiceSeconds) const;
};

struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.0;
  double hold = 0.0;  // seconds at sustain level when the voice plays on its own
  double release = 0.05;
  // Level at time t of a note whose key is held for `gate` seconds; 0 from gate + release on.
  double at(double t, double gate) const;
};

struct ResonantFilter {
  enum class Mode { Off, Low, High, Band };
  Mode mode = Mode::Off;
  Sweep cutoff;
  double q = 0.707;
};

struct Voice {
  Wave wave = Wave::Sine;
  double duty = 0.5;
  Sweep freq;
  double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;  // Hz, semitones, seconds
  Envelope env;
  double at = 0;
  double gain = 1;
  double pan = 0;
  double lowpass = 0, highpass = 0;  // one-pole cutoffs in Hz, 0 = off
  ResonantFilter filter;
  std::vector<double> arpRatios;
  double arpStep = 0.05;
  int crushBits = 0, crushHold = 1;
  int unison = 1;
  double unisonCents = 0, unisonSpread = 0;
  double pluckRing = 1.5;    // seconds for a plucked string to fall by 60 dB
  double pluckBright = 0.6;  // 0..1, how much of the pluck's noise burst reaches the string
  uint32_t seed = 0;
};

// Throws std::runtime_error naming the offending field.
Voice parseVoice(const nlohmann::json& def);

// Parsing helpers the other sound forms share. All throw std::runtime_error.
[[noreturn]] void fail(const std::string& what);
// Refuses keys outside `allowed`; keys starting with '_' are comments.
void checkKeys(const nlohmann::json& obj, std::initializer_list<const char*> allowed, const std::string& where);
// obj[key] checked against lo..hi, or fallback when absent.
double number(const nlohmann::json& obj, const char* key, double fallback, double lo, double hi);

// One sounding of a voice.
struct Strike {
  double at = 0;     // seconds into the mix
  double gate = -1;  // seconds the key is held; < 0: the voice's own attack + decay + hold
  double pitch = 0;  // Hz; 0: the voice's own frequency sweep, else that sweep is taken relative to it
  double gain = 1;
  double pan = 0;
  uint32_t seed = 1;
};

// Seconds from the start of the mix until this strike has died away.
double strikeEnd(const Voice& voice, const Strike& strike);
void renderVoice(const Voice& voice, const Strike& strike, Mix& mix);

struct Struck {
  const Voice* voice;
  Strike strike;
};
// Renders many strikes on several threads. Each strike renders alone and they are summed in
// order, so the result is bit-identical however the threads ran.
void renderStrikes(const std::vector<Struck>& strikes, Mix& mix);

}  // namespace dl::synth
