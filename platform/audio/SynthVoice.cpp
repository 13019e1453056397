/*
 * Turns JSON definitions into Voice structs and adds strikes of them into a stereo float mix that
 * already has its length. Parsing settles defaults and ranges up front, and the rendering code
 * leans on them for its divisions. A strike is split into unison copies, and renderCopy takes each
 * through oscillator, crusher, filters, envelope and pan in blocks of kBlock samples. renderVoice
 * adds straight into the target mix; renderStrikes runs the same path on several threads into
 * private mixes and sums these in strike order under one mutex.
 */
#include "platform/audio/SynthVoice.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>

namespace dl::synth {

namespace {

using json = nlohmann::json;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Pitch and filter cutoffs move at this many samples a step; per-sample pow() and tan() would
// make long music renders slow, and 0.7 ms steps are inaudible.
constexpr std::size_t kBlock = 32;

double inRange(const json& value, const char* key, double lo, double hi) {
  if (!value.is_number()) fail(std::string(key) + " must be a number");
  const double v = value.get<double>();
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= lo && v <= hi))
    fail(std::string(key) + " = " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
         std::to_string(hi));
  return v;
}

Sweep parseSweep(const json& def, const char* what, double lo, double hi) {
  Sweep s;
  if (def.is_number()) {
    s.start = s.end = inRange(def, what, lo, hi);
    return s;
  }
  checkKeys(def, {"start", "end", "curve", "time"}, what);
  s.start = number(def, "start", 440, lo, hi);
  // The fallback is the start just read, so {"start": 200} holds steady at 200 instead of gliding
  // to 440.
  s.end = number(def, "end", s.start, lo, hi);
  s.time = number(def, "time", 0, 0, 600);
  const std::string curve = def.value("curve", "exp");
  if (curve != "exp" && curve != "linear") fail(std::string(what) + " curve must be exp or linear");
  s.exponential = curve == "exp";
  return s;
}

Wave parseWave(const std::string& name) {
  static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},   {"square", Wave::Square},
                                                        {"saw", Wave::Saw},     {"triangle", Wave::Triangle},
                                                        {"noise", Wave::Noise}, {"pink", Wave::Pink},
                                                        {"pluck", Wave::Pluck}};
  for (const auto& [n, w] : kWaves)
    if (name == n) return w;
  fail("unknown wave '" + name + "'");
}

Envelope parseEnvelope(const json& def) {
  checkKeys(def, {"attack", "decay", "sustain", "hold", "release"}, "env");
  Envelope e;
  // Floors keep every voice click-free, whatever the author wrote.
  e.attack = std::max(0.002, number(def, "attack", e.attack, 0, 60));
  // The floors also keep Envelope::at from dividing by zero, since it divides by attack, decay and
  // release.
  e.decay = std::max(0.001, number(def, "decay", e.decay, 0, 60));
  e.sustain = number(def, "sustain", e.sustain, 0, 1);
  e.hold = number(def, "hold", e.hold, 0, 600);
  e.release = std::max(0.005, number(def, "release", e.release, 0, 60));
  return e;
}

// Being called at all switches the resonant filter on, because the mode leaves Off whichever type
// is given. The lower bound on q matters as well: FilterChain divides by it.
ResonantFilter parseFilter(const json& def) {
  checkKeys(def, {"type", "cutoff", "q"}, "filter");
  ResonantFilter f;
  const std::string type = def.value("type", "lowpass");
  if (type == "lowpass") f.mode = ResonantFilter::Mode::Low;
  else if (type == "highpass") f.mode = ResonantFilter::Mode::High;
  else if (type == "bandpass") f.mode = ResonantFilter::Mode::Band;
  else fail("filter type must be lowpass, highpass or bandpass");
  if (!def.contains("cutoff")) fail("filter needs a cutoff");
  f.cutoff = parseSweep(def["cutoff"], "cutoff", 10, 20000);
  f.q = number(def, "q", f.q, 0.3, 30);
  return f;
}

void parseArp(const json& def, Voice& v) {
  checkKeys(def, {"steps", "step"}, "arp");
  const json& steps = def.at("steps");
  if (!steps.is_array() || steps.empty()) fail("arp steps must be a non-empty list of semitones");
  for (const json& s : steps) {
    if (!s.is_number()) fail("arp steps must be numbers");
    // Stored as frequency ratios so pitchAt only has to multiply: 12 semitones become 2.0, 7
    // become about 1.498.
    v.arpRatios.push_back(std::pow(2.0, s.get<double>() / 12.0));
  }
  v.arpStep = number(def, "step", v.arpStep, 0.005, 10);
}

// The presence of a key switches its effect on, and the fallbacks here differ from the defaults in
// Voice. So "unison": {} gives three copies 8 cents out, while leaving the key out keeps a single
// copy.
void parseOptionalParts(const json& def, Voice& v) {
  if (def.contains("vibrato")) {
    const json& vib = def["vibrato"];
    checkKeys(vib, {"rate", "depth", "delay"}, "vibrato");
    v.vibratoRate = number(vib, "rate", 5, 0, 40);
    v.vibratoDepth = number(vib, "depth", 0.2, 0, 24);
    v.vibratoDelay = number(vib, "delay", 0, 0, 60);
  }
  if (def.contains("filter")) v.filter = parseFilter(def["filter"]);
  if (def.contains("arp")) parseArp(def["arp"], v);
  if (def.contains("crush")) {
    const json& c = def["crush"];
    checkKeys(c, {"bits", "hold"}, "crush");
    // The cast drops the fraction, so 7.9 bits act as 7.
    v.crushBits = static_cast<int>(number(c, "bits", 8, 1, 16));
    v.crushHold = static_cast<int>(number(c, "hold", 1, 1, 64));
  }
  if (def.contains("unison")) {
    const json& u = def["unison"];
    checkKeys(u, {"count", "detune", "spread"}, "unison");
    v.unison = static_cast<int>(number(u, "count", 3, 1, 8));
    v.unisonCents = number(u, "detune", 8, 0, 100);
    v.unisonSpread = number(u, "spread", 0.5, 0, 1);
  }
}

// Hashes two seeds into one with wrapping unsigned arithmetic. The arguments are treated
// differently, so swapping them generally gives another result. It does not return 0, which the
// generator in Noise cannot use.
uint32_t mixSeed(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h ? h : 1;
}

// Seeded so every render of a sound is bit-identical.
class Noise {
 public:
  // A state of 0 would stay 0 through every shift and xor, giving a constant instead of noise.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  double white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 2^32 - 1, so the result lies strictly between -1 and 1; a state of
    // 2^31 gives 0.
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }
  // Three-pole approximation of a -3 dB/octave slope.
  double pink() {
    const double w = white();
    b0_ = 0.99765 * b0_ + w * 0.0990460;
    b1_ = 0.96300 * b1_ + w * 0.2965164;
    b2_ = 0.57000 * b2_ + w * 1.0526913;
    return (b0_ + b1_ + b2_ + w * 0.1848) * 0.2;
  }

 private:
  uint32_t state_;
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Karplus-Strong string: a noise burst circulating in a tuned, slightly lossy delay line.
class PluckString {
 public:
  PluckString(double freq, const Voice& v, Noise& noise) {
    const double period = kRate / std::clamp(freq, 20.0, 5000.0);
    // Line length plus the averager's half sample plus the all-pass delay gives the exact period;
    // the all-pass delay is kept in 0.1..1.1 where it stays well behaved.
    const std::size_t n = static_cast<std::size_t>(std::max(2.0, std::floor(period - 0.6)));
    // For 441 Hz the period is 100 samples: n = floor(99.4) = 99, d = 100 - 0.5 - 99 = 0.5 and c_
    // = 0.5 / 1.5 = 1/3. The three delays add up to 99 + 0.5 + 0.5 = 100.
    const double d = period - 0.5 - static_cast<double>(n);
    c_ = (1.0 - d) / (1.0 + d);
    // A sample goes round freq times a second, so after pluckRing seconds the loss has been
    // applied pluckRing * freq times and multiplies out to 10^-3, which is -60 dB. The averager
    // makes high harmonics fade sooner than that.
    loss_ = std::pow(10.0, -3.0 / (v.pluckRing * freq));
    line_.resize(n);
    // Brightness 1 gives a factor of 1 and leaves the burst unsmoothed; brightness 0 still gives
    // 0.1, since a factor of 0 would fill the line with silence.
    const double smooth = 0.1 + 0.9 * v.pluckBright;
    double lp = 0, mean = 0;
    for (double& s : line_) {
      lp += smooth * (noise.white() - lp);
      s = lp;
      mean += lp;
    }
    mean /= static_cast<double>(n);
    for (double& s : line_) s -= mean;  // a DC offset would circulate forever
  }
  // Reads the oldest sample and writes its averaged, all-passed and damped successor into the same
  // place, so the line's size is the whole-sample part of the delay. The all-pass shifts time by a
  // fraction of a sample without changing level.
  double next() {
    const double out = line_[pos_];
    const double avg = 0.5 * (out + last_);
    last_ = out;
    const double ap = c_ * avg + apIn_ - c_ * apOut_;
    apIn_ = avg;
    apOut_ = ap;
    line_[pos_] = ap * loss_;
    pos_ = pos_ + 1 == line_.size() ? 0 : pos_ + 1;
    return out;
  }

 private:
  std::vector<double> line_;
  std::size_t pos_ = 0;
  double last_ = 0, c_ = 0, loss_ = 1, apIn_ = 0, apOut_ = 0;
};

// Table sine with linear interpolation: error near -130 dB, several times faster than std::sin.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    // The loop includes kSize because at() reads entry i + 1, which is kSize for phases in the
    // last step. A phase of 1 would read past the table, so callers must wrap first.
    for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(kTwoPi * i / kSize);
  }
  double at(double phase) const {  // phase in [0, 1)
    const double x = phase * kSize;
    const int i = static_cast<int>(x);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }

 private:
  double table_[kSize + 1];
};

// Built on first use. The language makes this initialisation safe when several render threads
// arrive together, and the table is only read afterwards.
const SineTable& sineTable() {
  static const SineTable table;
  return table;
}

// Smooths the steps of saw and square edges, which would otherwise alias into a harsh fizz.
double polyBlep(double t, double dt) {
  // t is the phase since the jump and dt the phase step per sample, so just the samples within one
  // step of the jump are changed. At t = 0 the result is -1, which lifts the saw from -1 to 0, the
  // middle of its jump; half a step later it is -0.25.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Fills blocks rather than single samples, so the wave switch runs once a block and not per sample.
class Oscillator {
 public:
  Oscillator(const Voice& v, uint32_t seed, double phase, double startFreq)
      : wave_(v.wave), duty_(v.duty), phase_(phase), noise_(seed), sine_(sineTable()) {
    // The string is tuned once, to the starting frequency. fill() ignores its frequency arguments
    // for plucks, so sweeps, arpeggios and vibrato do not bend a string after it is struck.
    // Filling the line also draws from noise_.
    if (wave_ == Wave::Pluck) string_.emplace_back(startFreq, v, noise_);
  }
  // Frequency ramps linearly from f0 by fSlope Hz a sample.
  void fill(double* out, std::size_t len, double f0, double fSlope) {
    const double duty = duty_;
    switch (wave_) {
      case Wave::Sine: run(out, len, f0, fSlope, [this](double p, double) { return sine_.at(p); }); break;
      case Wave::Saw:
        run(out, len, f0, fSlope, [](double p, double dt) { return 2.0 * p - 1.0 - polyBlep(p, dt); });
        break;
      case Wave::Square:
        run(out, len, f0, fSlope, [duty](double p, double dt) {
          // q is the phase measured from the falling edge, 0 when p reaches duty, so the same
          // correction serves both edges. With duty 0.25 the mean is -0.5, and the levels become
          // 1.5 and -0.5.
          double q = p + 1.0 - duty;
          if (q >= 1.0) q -= 1.0;
          // Minus the pulse's mean, so narrow pulses carry no DC.
          return (p < duty ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(q, dt) - (2.0 * duty - 1.0);
        });
        break;
      case Wave::Triangle:  // starts at zero, rising
        // Needs no polyBlep: the slope changes at the corners but the value does not jump.
        run(out, len, f0, fSlope,
            [](double p, double) { return p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0); });
        break;
      case Wave::Noise: std::generate_n(out, len, [this] { return noise_.white(); }); break;
      case Wave::Pink: std::generate_n(out, len, [this] { return noise_.pink(); }); break;
      case Wave::Pluck: std::generate_n(out, len, [this] { return string_.front().next(); }); break;
    }
  }

 private:
  template <class Shape>
  void run(double* out, std::size_t len, double f0, double fSlope, Shape shape) {
    constexpr double kInvRate = 1.0 / kRate;
    double phase = phase_;
    for (std::size_t i = 0; i < len; ++i) {
      // Capped at half a cycle per sample, the highest frequency the rate can carry. The cap also
      // means one subtraction is enough to bring the phase back below 1, as the sine table
      // requires.
      const double dt = std::min(0.5, (f0 + fSlope * static_cast<double>(i)) * kInvRate);
      const double p = phase;
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
      out[i] = shape(p, dt);
    }
    phase_ = phase;
  }

  Wave wave_;
  double duty_;
  double phase_;
  Noise noise_;
  const SineTable& sine_;
  std::vector<PluckString> string_;  // holds one for plucks, none otherwise
};

// Runs a one-pole lowpass, a one-pole highpass and then the resonant filter, keeping their state
// from block to block. The resonant coefficients are 0 until setCutoff runs, so a resonant mode
// needs that call before process().
class FilterChain {
 public:
  explicit FilterChain(const Voice& v) : mode_(v.filter.mode), k_(1.0 / v.filter.q) {
    if (v.lowpass > 0) lpA_ = onePole(v.lowpass);
    if (v.highpass > 0) hpA_ = onePole(v.highpass);
  }
  // Zavalishin's trapezoidal state-variable filter: stays stable while the cutoff moves.
  void setCutoff(double hz) {
    // The cap of 0.45 * 44100 = 19845 Hz keeps tan() away from half the sample rate, where it goes
    // to infinity.
    const double g = std::tan(std::numbers::pi * std::min(hz, 0.45 * kRate) / kRate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  bool resonant() const { return mode_ != ResonantFilter::Mode::Off; }
  void process(double* buf, std::size_t len) {
    switch (mode_) {
      case ResonantFilter::Mode::Low: run<0>(buf, len); break;
      case ResonantFilter::Mode::High: run<1>(buf, len); break;
      case ResonantFilter::Mode::Band: run<2>(buf, len); break;
      case ResonantFilter::Mode::Off: run<3>(buf, len); break;
    }
  }

 private:
  // Gives the share of the gap to the input that is closed each sample, about 0.133 at 1000 Hz.
  static double onePole(double hz) { return 1.0 - std::exp(-kTwoPi * std::min(hz, 0.45 * kRate) / kRate); }

  // One pass through every stage, so the stages' serial chains overlap in the CPU. State lives
  // in locals: buf might alias a member, which would keep state in memory on every sample.
  template <int kMode>  // 0 low, 1 high, 2 band, 3 no resonant filter
  void run(double* buf, std::size_t len) {
    double lp = lp_, hp = hp_, ic1 = ic1_, ic2 = ic2_;
    const double lpA = lpA_, hpA = hpA_, a1 = a1_, a2 = a2_, a3 = a3_, k = k_;
    for (std::size_t i = 0; i < len; ++i) {
      double x = buf[i];
      if (lpA > 0) x = lp += lpA * (x - lp);
      // The highpass follows the input with a lowpass and subtracts what that has caught.
      if (hpA > 0) {
        hp += hpA * (x - hp);
        x -= hp;
      }
      // v1 is the band output and v2 the low one; high is what remains of the input after both.
      // The mode is a template parameter, so choosing between them costs no branch per sample.
      if constexpr (kMode != 3) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        x = kMode == 0 ? v2 : (kMode == 1 ? x - k * v1 - v2 : v1);
      }
      buf[i] = x;
    }
    lp_ = lp;
    hp_ = hp;
    ic1_ = ic1;
    ic2_ = ic2;
  }

  ResonantFilter::Mode mode_;
  double k_;
  double lpA_ = 0, hpA_ = 0, lp_ = 0, hp_ = 0;
  double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// A gate of 0 is a real, immediate release; only negative values select the voice's own length,
// 0.105 s with the default envelope.
double gateOf(const Voice& v, const Strike& s) {
  return s.gate >= 0 ? s.gate : v.env.attack + v.env.decay + v.env.hold;
}

// Frequency at time t, before unison detune.
double pitchAt(const Voice& v, const Strike& s, double t, double seconds) {
  double f = v.freq.at(t, seconds);
  // Keeps the sweep's shape but moves it to the struck pitch: a 440 to 220 sweep struck at 880
  // runs from 880 to 440. parseVoice keeps freq.start at 0.01 or more, so the division holds.
  if (s.pitch > 0) f = s.pitch * f / v.freq.start;
  if (!v.arpRatios.empty()) {
    // With steps of 0.05 s, t = 0.17 falls in step 3, which a list of three ratios wraps to its
    // first.
    const auto step = static_cast<std::size_t>(t / v.arpStep);
    f *= v.arpRatios[step % v.arpRatios.size()];
  }
  if (v.vibratoDepth > 0 && t > v.vibratoDelay) {
    // Depth grows over 0.2 s after the delay. The sine itself runs from t = 0, so without the fade
    // the pitch could jump when the delay ends.
    const double fadeIn = std::min(1.0, (t - v.vibratoDelay) / 0.2);
    f *= std::pow(2.0, fadeIn * v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
  }
  return f;
}

// Holds one sample in hold_ and rounds it to a grid across -1..1: 8 bits give steps of 2 / 256 =
// 0.0078125. A hold of 4 takes a sample and repeats it three times. Either part works without the
// other.
class Crusher {
 public:
  explicit Crusher(const Voice& v)
      : step_(v.crushBits > 0 ? 2.0 / std::pow(2.0, v.crushBits) : 0.0), hold_(v.crushHold) {}
  bool active() const { return step_ > 0 || hold_ > 1; }
  double process(double x) {
    if (++count_ >= hold_) {
      count_ = 0;
      held_ = step_ > 0 ? std::round(x / step_) * step_ : x;
    }
    return held_;
  }

 private:
  double step_;
  int hold_;
  int count_ = 1 << 30;  // the first sample is taken, not held from nothing
  double held_ = 0;
};

struct Copy {
  double ratio;  // unison detune
  double pan;
  uint32_t seed;
  double phase;
};

std::size_t startFrame(const Voice& v, const Strike& s) {
  return static_cast<std::size_t>(std::llround(std::max(0.0, s.at + v.at) * kRate));
}

std::size_t lengthFrames(const Voice& v, const Strike& s) {
  return static_cast<std::size_t>(std::ceil((gateOf(v, s) + v.env.release) * kRate));
}

// Renders one unison copy into mix from frame `start` on.
void renderCopy(const Voice& v, const Strike& s, const Copy& c, Mix& mix, std::size_t start) {
  const double gate = gateOf(v, s);
  const double seconds = gate + v.env.release;
  const std::size_t n = lengthFrames(v, s);
  const std::size_t total = mix.frameCount();
  // Also protects the modulo below from dividing by zero in a wrapping mix.
  if (total == 0) return;
  const double angle = (std::clamp(c.pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;  // equal power
  // Dividing by the square root keeps loudness roughly steady as copies are added, because detuned
  // copies add in power more than in amplitude. Four copies play at half level each.
  const double amp = s.gain * v.gain / std::sqrt(static_cast<double>(v.unison));
  const auto gl = static_cast<float>(amp * std::cos(angle));
  const auto gr = static_cast<float>(amp * std::sin(angle));

  double f0 = pitchAt(v, s, 0.0, seconds) * c.ratio;
  Oscillator osc(v, c.seed, c.phase, f0);
  FilterChain filters(v);
  Crusher crusher(v);
  const bool crush = crusher.active();
  double e0 = 0.0;  // the envelope is exactly 0 at the first sample and at n
  double buf[kBlock];
  for (std::size_t block = 0; block < n; block += kBlock) {
    const std::size_t end = std::min(n, block + kBlock);
    const double tEnd = static_cast<double>(end) / kRate;
    // Pitch and envelope are worked out at block ends and ramped between. Each end value becomes
    // the next block's start, so blocks join without a step. The filter cutoff is instead held for
    // the whole block.
    const double f1 = pitchAt(v, s, tEnd, seconds) * c.ratio;
    const double e1 = end == n ? 0.0 : v.env.at(tEnd, gate);
    if (filters.resonant()) filters.setCutoff(v.filter.cutoff.at(static_cast<double>(block) / kRate, seconds));
    const std::size_t len = end - block;
    const double fSlope = (f1 - f0) / static_cast<double>(len), eSlope = (e1 - e0) / static_cast<double>(len);
    osc.fill(buf, len, f0, fSlope);
    // Crushing comes before the filters, so they can soften its steps, and before the envelope, so
    // the grid does not get coarser relative to a fading note.
    if (crush)
      for (std::size_t i = 0; i < len; ++i) buf[i] = crusher.process(buf[i]);
    filters.process(buf, len);
    for (std::size_t i = 0; i < len; ++i) {
      const auto y = static_cast<float>(buf[i] * (e0 + eSlope * static_cast<double>(i)));
      std::size_t frame = start + block + i;
      if (frame >= total) {
        if (!mix.wrap) return;
        // A modulo, not one subtraction, because a tail may be longer than the loop: with 1000
        // frames, frame 2300 lands on 300.
        frame %= total;
      }
      mix.frames[2 * frame] += gl * y;
      mix.frames[2 * frame + 1] += gr * y;
    }
    f0 = f1;
    e0 = e1;
  }
}

}  // namespace

void fail(const std::string& what) { throw std::runtime_error(what); }

// Authors mistype keys; a silently ignored "relase" is worse than a refused sound.
void checkKeys(const json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
  // Without this, "env": 5 would pass as an envelope of defaults, since find() on a non-object
  // reports nothing found.
  if (!obj.is_object()) fail(where + " must be an object");
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (!key.empty() && key[0] == '_') continue;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
      fail("unknown key '" + key + "' in " + where);
  }
}

// Only a value that is present is checked, not the fallback. A key set to null counts as present
// and is refused.
double number(const json& obj, const char* key, double fallback, double lo, double hi) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : inRange(*it, key, lo, hi);
}

double Sweep::at(double t, double voiceSeconds) const {
  const double span = time > 0 ? time : voiceSeconds;
  const double x = span > 0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
  // Equal times give equal ratios: halfway from 440 to 110 this is 220, where the linear form
  // gives 275. An endpoint of 0 has no such ratio, so those sweeps fall through to the linear
  // form.
  if (exponential && start > 0 && end > 0) return start * std::pow(end / start, x);
  return start + (end - start) * x;
}

double Envelope::at(double t, double gate) const {
  // The level while the key is down. Decay follows a squared curve: with sustain 0.4, halfway
  // through it the level is 0.4 + 0.6 * 0.25 = 0.55.
  auto held = [this](double u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u >= decay) return sustain;
    const double k = 1.0 - u / decay;
    return sustain + (1.0 - sustain) * k * k;
  };
  if (t <= 0) return 0.0;
  if (t < gate) return held(t);
  const double x = (t - gate) / release;
  if (x >= 1.0) return 0.0;
  const double k = 1.0 - x;
  // Release starts from the level reached at the gate, not from sustain, so a key let go halfway
  // through the attack fades from 0.5 without a jump.
  return held(gate) * k * k;
}

Voice parseVoice(const json& def) {
  checkKeys(def,
            {"wave", "duty", "freq", "vibrato", "env", "at", "gain", "pan", "lowpass", "highpass", "filter", "arp",
             "crush", "unison", "ring", "bright", "seed"},
            "voice");
  Voice v;
  v.wave = parseWave(def.value("wave", "sine"));
  v.duty = number(def, "duty", v.duty, 0.01, 0.99);
  if (def.contains("freq")) v.freq = parseSweep(def["freq"], "freq", 0.01, 20000);
  if (def.contains("env")) v.env = parseEnvelope(def["env"]);
  v.at = number(def, "at", 0, 0, 600);
  v.gain = number(def, "gain", 1, 0, 16);
  v.pan = number(def, "pan", 0, -1, 1);
  v.lowpass = number(def, "lowpass", 0, 0, 20000);
  v.highpass = number(def, "highpass", 0, 0, 20000);
  v.pluckRing = number(def, "ring", v.pluckRing, 0.01, 30);
  v.pluckBright = number(def, "bright", v.pluckBright, 0, 1);
  v.seed = static_cast<uint32_t>(number(def, "seed", 0, 0, 4294967295.0));
  parseOptionalParts(def, v);
  return v;
}

// Repeats in seconds the start and length that startFrame and lengthFrames compute in frames;
// change them together. Their rounding can put the last frame slightly past this time.
double strikeEnd(const Voice& voice, const Strike& strike) {
  return std::max(0.0, strike.at + voice.at) + gateOf(voice, strike) + voice.env.release;
}

namespace {

// The start is passed in so that renderAlone can render from frame 0 of a private mix.
void renderVoiceFrom(const Voice& voice, const Strike& strike, Mix& mix, std::size_t start) {
  if (strike.gain * voice.gain <= 0) return;
  const int copies = voice.unison;
  for (int u = 0; u < copies; ++u) {
    // Copies spread evenly from -1 to +1 in detune and pan, each starting at its own phase so
    // they do not sum into one loud spike.
    const double spread = copies > 1 ? -1.0 + 2.0 * u / (copies - 1) : 0.0;
    // Three copies at 8 cents and spread 0.5 get ratios of about 0.9954, 1 and 1.0046, pan offsets
    // of -0.5, 0 and 0.5, and phases 0, 1/3 and 2/3. The pan sum may leave -1..1; renderCopy
    // clamps it.
    Copy c{std::pow(2.0, spread * voice.unisonCents / 1200.0), strike.pan + voice.pan + spread * voice.unisonSpread,
           mixSeed(mixSeed(strike.seed, voice.seed), static_cast<uint32_t>(u)), static_cast<double>(u) / copies};
    renderCopy(voice, strike, c, mix, start);
  }
}

struct Rendered {
  std::size_t start = 0;
  Mix mix;
};

// The private mix is exactly as long as the strike and does not wrap; placing and wrapping are
// left to addInto.
Rendered renderAlone(const Voice& voice, const Strike& strike) {
  Rendered r;
  r.start = startFrame(voice, strike);
  r.mix.frames.assign(2 * lengthFrames(voice, strike), 0.0f);
  renderVoiceFrom(voice, strike, r.mix, 0);
  return r;
}

void addInto(Mix& mix, const Rendered& r) {
  const std::size_t total = mix.frameCount();
  for (std::size_t i = 0, n = r.mix.frameCount(); i < n; ++i) {
    std::size_t frame = r.start + i;
    if (frame >= total) {
      if (!mix.wrap) return;
      frame %= total;
    }
    mix.frames[2 * frame] += r.mix.frames[2 * i];
    mix.frames[2 * frame + 1] += r.mix.frames[2 * i + 1];
  }
}

// Workers take strikes in order and render each alone; whoever completes the oldest unfinished
// strike adds every finished one from there on into the mix, in strike order. A window bounds
// how far ahead rendering may run, and so the memory held in finished, unadded strikes.
class OrderedRenderer {
 public:
  OrderedRenderer(const std::vector<Struck>& strikes, Mix& mix, std::size_t window)
      : strikes_(strikes), mix_(mix), slots_(window), ready_(window, false) {}

  void work() {
    std::unique_lock lock(m_);
    for (;;) {
      // Strikes in progress or waiting to be added lie within one window from added_, so no two
      // share a slot. With 8 slots, strike 8 waits until strike 0 has been added. Strike added_ is
      // by then already with a worker, so the wait ends.
      changed_.wait(lock, [this] { return failure_ || next_ >= strikes_.size() || next_ < added_ + slots_.size(); });
      if (failure_ || next_ >= strikes_.size()) return;
      const std::size_t i = next_++;
      lock.unlock();
      Rendered r;
      try {
        r = renderAlone(*strikes_[i].voice, strikes_[i].strike);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is stored for
        // rethrowFailure. Other workers finish their current strike and then stop at the wait.
        lock.lock();
        failure_ = std::current_exception();
        changed_.notify_all();
        return;
      }
      lock.lock();
      slots_[i % slots_.size()] = std::move(r);
      ready_[i % slots_.size()] = true;
      // Runs under the lock, so one thread at a time writes to the mix.
      flush();
      changed_.notify_all();
    }
  }
  // Reads failure_ without the lock, so call it only once all workers have finished.
  void rethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Needs m_ held. Stops at the first strike not yet ready: if 2 and 3 finish before 1, they wait,
  // and the worker that completes 1 adds all three. Float sums depend on order, so this keeps
  // results identical between runs.
  void flush() {
    for (std::size_t slot; added_ < strikes_.size() && ready_[slot = added_ % slots_.size()]; ++added_) {
      addInto(mix_, slots_[slot]);
      // Releases the samples at once; otherwise each slot would hold its buffer until reused.
      slots_[slot] = Rendered{};
      ready_[slot] = false;
    }
  }

  const std::vector<Struck>& strikes_;
  Mix& mix_;
  std::vector<Rendered> slots_;
  std::vector<bool> ready_;
  // next_ is the next strike to hand out and added_ the number already in the mix; added_ <= next_
  // <= added_ + slots_.size().
  std::size_t next_ = 0, added_ = 0;
  std::exception_ptr failure_;
  std::mutex m_;
  std::condition_variable changed_;
};

}  // namespace

void renderVoice(const Voice& voice, const Strike& strike, Mix& mix) {
  renderVoiceFrom(voice, strike, mix, startFrame(voice, strike));
}

void renderStrikes(const std::vector<Struck>& strikes, Mix& mix) {
  // hardware_concurrency() may return 0 when the count is unknown; the clamp then leaves one
  // worker.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  OrderedRenderer renderer(strikes, mix, 4 * workers);
  std::vector<std::thread> pool;
  // The calling thread is a worker too, so the pool holds one fewer, and no more than the strikes
  // can use: 8 workers and 3 strikes start two threads.
  for (unsigned w = 1; w < workers && w < strikes.size(); ++w) pool.emplace_back([&renderer] { renderer.work(); });
  renderer.work();
  for (std::thread& t : pool) t.join();
  // Comes after the joins, so no worker still uses the renderer when this throws. The mix may then
  // hold just some of the strikes.
  renderer.rethrowFailure();
}

}  // namespace dl::synth
