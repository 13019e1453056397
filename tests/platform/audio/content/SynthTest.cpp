/*
 * Renders sounds from JSON definitions and measures the samples: length, peak, pitch, brightness
 * and the level at both ends. The helpers at the top turn interleaved 16-bit samples into such
 * figures, and the tests compare them with values worked out from the definition. Further down,
 * the library tests load definitions from a scratch directory and from the game's assets, and
 * check that clips are rendered once and faults logged once. The last tests cover the outputs and
 * the lifetime of voice ids. Log lines go to a global that the synth fixture clears before each
 * test.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/MixerAudioOut.h"
#include "platform/audio/NullAudioOut.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/audio/SynthMusic.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nlohmann::literals;

namespace {

constexpr int kRate = 44100;

std::vector<std::string> g_log;
void captureLog(const std::string& line) { g_log.push_back(line); }

class SynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    dl::setLogSink(captureLog);
  }
  void TearDown() override { dl::setLogSink(nullptr); }
};

int peakOf(const dl::Pcm& pcm) {
  int peak = 0;
  // Widened to int because the size of -32768, which is 32768, does not fit in an int16_t.
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

std::vector<double> left(const dl::Pcm& pcm, double from = 0, double to = 1e9) {
  std::vector<double> out;
  // Times become frame numbers: 0.1 to 0.4 s at 44100 Hz is about 13230 frames. The default end of
  // 1e9 s lies far past the clips made here, so the sample count ends the loop.
  const auto a = static_cast<std::size_t>(from * pcm.rate), b = static_cast<std::size_t>(to * pcm.rate);
  // Samples alternate left and right, so frame f has its left one at 2 * f; dividing by 32768
  // brings it into -1 to 1.
  for (std::size_t f = a; f < b && 2 * f < pcm.samples.size(); ++f) out.push_back(pcm.samples[2 * f] / 32768.0);
  return out;
}

// Period by autocorrelation: the first strong peak, refined between lags, so harmonics and
// multiples of the period do not fool it.
double pitchOf(const std::vector<double>& x) {
  // Lags of 22 to 882 samples, which limits the pitches it can find to about 50 to 2000 Hz.
  const int minLag = kRate / 2000, maxLag = kRate / 50;
  // Two more than maxLag, because the refinement reads one lag beyond the last candidate.
  std::vector<double> corr(maxLag + 2, 0.0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    for (std::size_t i = 0; i + lag < x.size(); ++i) corr[lag] += x[i] * x[i + lag];
    // Long lags have fewer products to add up, so each sum is averaged over its count. The signal
    // must be longer than 883 samples, or that count reaches zero or wraps round; the shortest one
    // passed in, 0.05 s, has about 2205.
    corr[lag] /= static_cast<double>(x.size() - lag);
  }
  const double top = *std::max_element(corr.begin() + minLag, corr.begin() + maxLag + 1);
  int best = minLag;
  // Takes the first local peak within a tenth of the highest. At 440 Hz the signal repeats at lags
  // near 100, 200 and 301, all about as strong, and the first is the period.
  while (best < maxLag && !(corr[best] >= 0.9 * top && corr[best] >= corr[best - 1] && corr[best] >= corr[best + 1]))
    ++best;
  const double a = corr[best - 1], b = corr[best], c = corr[best + 1];
  // The top of the parabola through the three points gives a fraction of a lag. Whole lags would
  // be too coarse: for 523.25 Hz the nearest is 84, which reads as 525 Hz, outside the 0.3% the
  // pitch test allows.
  return kRate / (best + 0.5 * (a - c) / (a - 2 * b + c));
}

// Mean size of the step between samples against the signal: high for bright noise, low for dull.
double brightness(const std::vector<double>& x) {
  double step = 0, level = 0;
  // In white noise neighbours are independent, so the squared step averages twice the squared
  // level and the ratio is the square root of 2. Silence would divide zero by zero, so pass in
  // something that sounds.
  for (std::size_t i = 1; i < x.size(); ++i) step += std::pow(x[i] - x[i - 1], 2), level += x[i] * x[i];
  return std::sqrt(step / level);
}

json oneVoice(json voice) { return {{"voices", json::array({std::move(voice)})}}; }

// --- effects -----------------------------------------------------------------------------------

TEST_F(SynthTest, LengthFollowsEnvelopeOffsetsAndFloors) {
  struct Case {
    const char* what;
    json def;
    double seconds;
  } cases[] = {
      {"attack+decay+hold+release",
       oneVoice(R"({"env": {"attack": 0.01, "decay": 0.1, "hold": 0.2, "release": 0.05}})"_json), 0.36},
      {"start offset adds", oneVoice(R"({"at": 0.5, "env": {"attack": 0.01, "decay": 0.1, "release": 0.05}})"_json),
       0.66},
      {"longest voice wins",
       R"({"voices": [{"env": {"decay": 0.2, "release": 0.1}}, {"at": 0.3, "env": {"decay": 0.4, "release": 0.1}}]})"_json,
       0.305 + 0.4 + 0.1},
      {"zero attack and release are floored", oneVoice(R"({"env": {"attack": 0, "decay": 0.1, "release": 0}})"_json),
       0.002 + 0.1 + 0.005},
  };
  // Where a voice names no attack it gets 0.005 s. In the third case the second voice therefore
  // ends at 0.3 + 0.005 + 0.4 + 0.1 = 0.805 s, well after the first at 0.305 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const dl::Pcm pcm = dl::synthesize(c.def);
    EXPECT_EQ(pcm.rate, kRate);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_NEAR(pcm.seconds(), c.seconds, 1.5 / kRate);
  }
  EXPECT_TRUE(g_log.empty());
}

TEST_F(SynthTest, PeakLandsOnTargetAndNeverBeyond) {
  struct Case {
    const char* what;
    json def;
    double peakDb;
  } cases[] = {
      {"quiet voice is raised to -1 dBFS", oneVoice(R"({"gain": 0.01, "freq": 300, "env": {"decay": 0.2}})"_json), -1},
      {"voices summing far past full scale come down",
       R"({"voices": [{"wave": "square", "gain": 16, "env": {"decay": 0.2}},
                      {"wave": "saw", "gain": 16, "env": {"decay": 0.2}},
                      {"wave": "noise", "gain": 16, "env": {"decay": 0.2}}]})"_json,
       -1},
      {"own target", R"({"peak": -12, "voices": [{"wave": "pink", "env": {"decay": 0.3}}]})"_json, -12},
      {"music defaults lower", R"({"bpm": 120, "tracks": [{"instrument": {}, "notes": "A4:1"}]})"_json, -6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Decibels to a sample value: -1 dB is a factor of 0.891, so about 29203.6, and a peak of
    // 29202 to 29204 passes. A target of -6 dB gives about 16422.
    const double target = std::pow(10.0, c.peakDb / 20.0) * 32767;
    const int peak = peakOf(dl::synthesize(c.def));
    EXPECT_LE(peak, std::ceil(target));
    EXPECT_GE(peak, std::floor(target) - 1);
  }
}

TEST_F(SynthTest, EveryKindOfVoiceStartsAndEndsInSilence) {
  const json voices[] = {
      R"({"wave": "sine", "freq": 3000})"_json,
      R"({"wave": "square", "duty": 0.2, "freq": {"start": 2000, "end": 100}})"_json,
      R"({"wave": "saw", "freq": 5000, "filter": {"type": "highpass", "cutoff": 4000, "q": 8}})"_json,
      R"({"wave": "triangle", "arp": {"steps": [0, 7, 12], "step": 0.01}, "vibrato": {"rate": 9, "depth": 2}})"_json,
      R"({"wave": "noise", "crush": {"bits": 3, "hold": 8}})"_json,
      R"({"wave": "pink", "filter": {"type": "bandpass", "cutoff": {"start": 200, "end": 8000}, "q": 12}})"_json,
      R"({"wave": "pluck", "freq": 880, "bright": 1})"_json,
      R"({"wave": "saw", "unison": {"count": 5, "detune": 30, "spread": 1}, "lowpass": 3000, "highpass": 100})"_json,
  };
  for (json v : voices) {
    SCOPED_TRACE(v.dump());
    // The zeros are raised to 2 ms and 5 ms, about 88 and 220 frames. With sustain at 1 the level
    // is still full when the release begins, so those 220 frames must carry it all the way down to
    // silence.
    v["env"] = R"({"attack": 0, "decay": 0.05, "sustain": 1, "hold": 0.1, "release": 0})"_json;  // hardest case: floors
    const dl::Pcm pcm = dl::synthesize(oneVoice(v));
    ASSERT_GT(pcm.samples.size(), 8u);
    EXPECT_EQ(pcm.samples[0], 0);
    EXPECT_EQ(pcm.samples[1], 0);
    const int end = std::max(std::abs(pcm.samples[pcm.samples.size() - 2]), std::abs(pcm.samples.back()));
    EXPECT_LT(end, 33) << "last frame should be under 0.1% of full scale";
  }
}

TEST_F(SynthTest, VoicesSoundAtTheirPitch) {
  struct Case {
    const char* wave;
    double hz;
  } cases[] = {{"sine", 440}, {"square", 220}, {"saw", 330}, {"triangle", 523.25}, {"pluck", 440}, {"pluck", 146.83}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wave) + " " + std::to_string(c.hz));
    const json v = {{"wave", c.wave}, {"freq", c.hz}, {"env", {{"decay", 0.1}, {"sustain", 1}, {"hold", 0.5}}}};
    // Measures from 0.1 s, past the attack, to 0.4 s, before the release starts, so the envelope
    // is steady throughout.
    EXPECT_NEAR(pitchOf(left(dl::synthesize(oneVoice(v)), 0.1, 0.4)), c.hz, c.hz * 0.003);
  }
  const dl::Pcm sweep = dl::synthesize(oneVoice(R"({"freq": {"start": 880, "end": 220, "time": 0.5},
      "env": {"decay": 0.1, "sustain": 1, "hold": 0.9}})"_json));
  EXPECT_GT(pitchOf(left(sweep, 0.0, 0.05)), 800);
  // The sweep ends at 0.5 s, so this later window must hold one steady pitch.
  EXPECT_NEAR(pitchOf(left(sweep, 0.6, 0.9)), 220, 1);
}

TEST_F(SynthTest, FiltersShapeNoise) {
  struct Case {
    const char* what;
    json filter;
    // Bounds on brightness(). Its ceiling is about 2, reached when the signal flips sign at each
    // sample; a 1 kHz tone gives 2 * sin(pi * 1000 / 44100), about 0.14, which is why the narrow
    // band-pass is expected between 0.1 and 0.25.
    double lo, hi;  // white noise itself is about 1.41
  } cases[] = {
      {"unfiltered", json::object(), 1.3, 1.5},
      {"one-pole low-pass", R"({"lowpass": 400})"_json, 0.2, 0.45},
      {"one-pole high-pass", R"({"highpass": 8000})"_json, 1.5, 2.0},
      {"resonant low-pass", R"({"filter": {"type": "lowpass", "cutoff": 400, "q": 2}})"_json, 0.0, 0.1},
      {"resonant high-pass", R"({"filter": {"type": "highpass", "cutoff": 12000}})"_json, 1.7, 2.0},
      {"band-pass around 1 kHz", R"({"filter": {"type": "bandpass", "cutoff": 1000, "q": 10}})"_json, 0.1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json v = {{"wave", "noise"}, {"env", {{"decay", 0.1}, {"sustain", 1}, {"hold", 0.5}}}};
    v.update(c.filter);
    const double b = brightness(left(dl::synthesize(oneVoice(v)), 0.1, 0.5));
    EXPECT_GT(b, c.lo);
    EXPECT_LT(b, c.hi);
  }
}

TEST_F(SynthTest, RenderingIsDeterministicButVoicesGetTheirOwnNoise) {
  // Panned hard to either side, each voice has a channel to itself, so comparing the channels
  // compares the voices.
  const json effect = R"({"voices": [{"wave": "noise", "pan": -1, "env": {"decay": 0.2}},
                                     {"wave": "noise", "pan": 1, "env": {"decay": 0.2}}]})"_json;
  const dl::Pcm a = dl::synthesize(effect);
  EXPECT_EQ(a.samples, dl::synthesize(effect).samples);
  std::size_t same = 0, sounding = 0;
  for (std::size_t i = 0; i < a.samples.size(); i += 2) {
    // Silent frames match on both sides and would count as equal noise.
    if (a.samples[i] == 0 && a.samples[i + 1] == 0) continue;
    ++sounding;
    same += a.samples[i] == a.samples[i + 1];
  }
  EXPECT_LT(same, sounding / 50) << "left and right noise should differ";

  // Music renders on several threads; the sum must not depend on their timing.
  json music = R"({"bpm": 200, "loop": true, "instruments": {"pad": {"wave": "saw", "unison": {"count": 3},
      "env": {"attack": 0.3, "release": 0.5, "sustain": 0.7}}},
      "tracks": [{"drums": "kick:1 snare:1 hat:0.5 hat:0.5 tek:1", "repeat": 16},
                 {"instrument": "pad", "notes": "D3+A3+F4:2 Eb3+G3+Bb3:2", "repeat": 8}]})"_json;
  const dl::Pcm m = dl::synthesize(music);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.samples, dl::synthesize(music).samples);
}

TEST_F(SynthTest, BadDefinitionsGiveShortSilenceAndOneLogLine) {
  // Unknown names count as faults too: the misspelt `relase` must be reported, not skipped.
  const json bad[] = {
      "not an object",
      json::object(),
      R"({"voices": []})"_json,
      oneVoice(R"({"wave": "kazoo"})"_json),
      oneVoice(R"({"env": {"relase": 0.1}})"_json),
      oneVoice(R"({"env": {"attack": -1}})"_json),
      oneVoice(R"({"freq": "high"})"_json),
      oneVoice(R"({"env": {"hold": 100}})"_json),
      R"({"bpm": 0, "tracks": [{"instrument": {}, "notes": "A4:1"}]})"_json,
      R"({"tracks": []})"_json,
      R"({"tracks": [{"instrument": {}, "notes": "H4:1"}]})"_json,
      R"({"tracks": [{"instrument": {}, "notes": "A4"}]})"_json,
      R"({"tracks": [{"instrument": {}, "notes": "A4:0"}]})"_json,
      R"({"tracks": [{"instrument": "nobody", "notes": "A4:1"}]})"_json,
      R"({"tracks": [{"drums": "cowbell:1"}]})"_json,
      R"({"tracks": [{"notes": "A4:1"}]})"_json,
      R"({"loop": "yes", "tracks": [{"instrument": {}, "notes": "A4:1"}]})"_json,
  };
  for (const json& def : bad) {
    SCOPED_TRACE(def.dump());
    g_log.clear();
    dl::Pcm pcm;
    std::size_t frames = 0;
    EXPECT_FALSE(dl::synthesizedFrames(def, frames)) << "a length read off it would not be the silence's";
    EXPECT_NO_THROW(pcm = dl::synthesize(def, "broken"));
    EXPECT_EQ(g_log.size(), 1u);
    // EXPECT_EQ carries on after a failure, so an empty log must not be indexed.
    if (!g_log.empty()) {
      EXPECT_NE(g_log[0].find("broken"), std::string::npos);
    }
    EXPECT_GT(pcm.seconds(), 0.0f);
    EXPECT_LE(pcm.seconds(), 0.2f);
    EXPECT_EQ(peakOf(pcm), 0);
  }
}

// --- music -------------------------------------------------------------------------------------

TEST_F(SynthTest, NoteNamesAndStrings) {
  EXPECT_DOUBLE_EQ(dl::synth::noteFrequency("A4"), 440.0);
  // Nine semitones below A4: 440 / 2^(9/12).
  EXPECT_NEAR(dl::synth::noteFrequency("C4"), 261.626, 0.001);
  EXPECT_DOUBLE_EQ(dl::synth::noteFrequency("A#3"), dl::synth::noteFrequency("Bb3"));
  EXPECT_DOUBLE_EQ(dl::synth::noteFrequency("E2") * 4, dl::synth::noteFrequency("E4"));

  // Beats add up from note to note: C4 at 0, the chord at 1, the rest at 1.5 and G4 at 2. The bar
  // line makes no event.
  const auto events = dl::synth::parseNotes(json::array({"C4:1 | E4+G4:0.5@0.3 R:1/2", "G4:2"}));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].names, (std::vector<std::string>{"E4", "G4"}));
  EXPECT_DOUBLE_EQ(events[1].velocity, 0.3);
  EXPECT_TRUE(events[2].names.empty());
  EXPECT_DOUBLE_EQ(events[3].beat, 2.0);  // the second string carries on after the first
}

TEST_F(SynthTest, MusicLengthIsBeatsTimesSixtyOverBpm) {
  struct Case {
    const char* what;
    json def;
    double seconds;
  } cases[] = {
      {"loop of 8 beats at 120", R"({"bpm": 120, "loop": true, "tracks": [
          {"instrument": {}, "notes": "C4:1 E4:1 R:2 G4:4"}]})"_json,
       4.0},
      {"longest track sets the length", R"({"bpm": 90, "loop": true, "tracks": [
          {"instrument": {}, "notes": "C4:3"}, {"drums": "kick:1 hat:0.5 hat:0.5", "at": 2, "repeat": 5}]})"_json,
       12 * 60.0 / 90},
      {"beats overrides", R"({"bpm": 60, "loop": true, "beats": 16, "tracks": [
          {"instrument": {}, "notes": "C4:1"}]})"_json,
       16.0},
      {"one-shot runs on through the last release", R"({"bpm": 60, "tracks": [
          {"instrument": {"env": {"release": 1.5}}, "notes": "C4:1 D4:1"}]})"_json,
       3.5},
  };
  // A loop is exactly its beats: in the second case the drums start at 2 and play 5 times 2 beats,
  // so 12 beats at 90 bpm last 8 s. The one-shot adds its release: 2 s of notes and 1.5 s of tail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(dl::synthesize(c.def).seconds(), c.seconds, 1.0 / kRate);
  }
  EXPECT_TRUE(g_log.empty());
}

TEST_F(SynthTest, LoopWrapsTailsToItsStart) {
  // The last note rings on past the loop point; its tail must come round to the start.
  const json def = R"({"bpm": 60, "loop": true, "tracks": [
      {"instrument": {"wave": "triangle", "env": {"attack": 0.01, "decay": 0.1, "sustain": 0.8, "release": 2}},
       "notes": "R:3 A3:1"}]})"_json;
  const dl::Pcm pcm = dl::synthesize(def);
  const std::vector<double> x = left(pcm);
  // The note sounds during the fourth second and releases over 2 s, so its tail falls in the first
  // half of the 4 s loop. Beats 0 to 3 hold a rest, so what is heard in this first half second can
  // be nothing else.
  const double startLevel = std::abs(*std::max_element(x.begin(), x.begin() + kRate / 2,
                                                       [](double a, double b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(startLevel, 0.1);
  // The largest step inside the loop stands for the wave's own slope; a click at the seam, from
  // last sample to first, would exceed it.
  double maxStep = 0;
  for (std::size_t i = 1; i < x.size(); ++i) maxStep = std::max(maxStep, std::abs(x[i] - x[i - 1]));
  EXPECT_LE(std::abs(x.front() - x.back()), 1.5 * maxStep) << "the seam jumps no more than the wave itself";
}

// --- library -----------------------------------------------------------------------------------

class SoundLibraryTest : public SynthTest {
 protected:
  void SetUp() override {
    SynthTest::SetUp();
    // mkdtemp() replaces the X's in place, so it needs a writable string, and the real path is
    // known after the call.
    std::string pattern = (fs::temp_directory_path() / "dustline-sounds-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The file name decides whose `beep` is kept: a.json comes before b.json, so this one of 0.305
    // s beats the 2 s one below.
    write("a.json", R"({"beep": {"voices": [{"env": {"decay": 0.25, "release": 0.05}}]},
                         "broken": {"voices": [{"wave": "kazoo"}]}})");
    write("b.json", R"({"beep": {"voices": [{"env": {"decay": 2}}]}, "tune": {"bpm": 120, "loop": true,
                         "tracks": [{"instrument": {}, "notes": "A4:2"}]}})");
    write("junk.json", "{ not json");
    write("notes.txt", R"({"ignored": {"voices": [{}]}})");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    SynthTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // library reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(fs::path(dir_) / name) << text; }

  std::string dir_;
};

TEST_F(SoundLibraryTest, LoadsEveryJsonFileAndReportsWhatItSkips) {
  dl::SoundLibrary lib(dir_);
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"beep", "broken", "tune"}));
  EXPECT_TRUE(lib.has("tune"));
  EXPECT_FALSE(lib.has("ignored"));
  ASSERT_EQ(g_log.size(), 2u);  // junk.json, and beep defined again in b.json
  EXPECT_NEAR(lib.lengthOf("beep"), 0.005 + 0.25 + 0.05, 1e-4) << "the first file's beep wins";
  EXPECT_NEAR(lib.lengthOf("tune"), 1.0, 1e-4);
}

TEST_F(SoundLibraryTest, RendersOnceAndLogsEachUnknownNameOnce) {
  dl::SoundLibrary lib(dir_);
  g_log.clear();
  const dl::Pcm* beep = lib.find("beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(lib.find("beep"), beep);
  // Just under 29204, where the default target of -1 dB puts the peak.
  EXPECT_GT(peakOf(*beep), 29000);

  EXPECT_EQ(lib.find("boop"), nullptr);
  EXPECT_EQ(lib.find("boop"), nullptr);
  EXPECT_EQ(lib.lengthOf("boop"), 0.0f);
  EXPECT_EQ(lib.find("bap"), nullptr);
  // One line for `boop`, despite three requests, and one for `bap`.
  EXPECT_EQ(g_log.size(), 2u);

  g_log.clear();
  const dl::Pcm* broken = lib.find("broken");  // a bad definition still plays, silently, and says so once
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(lib.find("broken"), broken);
  EXPECT_EQ(peakOf(*broken), 0);
  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(lib.lengthOf("broken"), broken->seconds());
}

TEST_F(SoundLibraryTest, LengthsOfBrokenAndUnknownClipsAreWhatPlayingThemGives) {
  dl::SoundLibrary lib(dir_);
  g_log.clear();
  EXPECT_NEAR(lib.lengthOf("broken"), 0.1, 1e-4) << "the silence a bad definition plays";
  EXPECT_EQ(lib.lengthOf("boop"), 0.0f);
  EXPECT_EQ(g_log.size(), 2u) << "each said once, as playing them does";
}

TEST_F(SynthTest, EveryGameSoundRendersCleanly) {
  struct Expect {
    const char* name;
    float minSeconds, maxSeconds;
  } required[] = {
      {"click", 0.01f, 0.15f},     {"tick", 0.01f, 0.1f},   {"wrong", 0.1f, 0.6f},   {"letter", 0.01f, 0.06f},
      {"achievement", 0.6f, 1.6f}, {"whoosh", 0.15f, 0.6f}, {"title_music", 30, 45}, {"loading_loop", 6, 10},
  };
  dl::SoundLibrary lib(std::string(DUSTLINE_TEST_ASSETS) + "/sounds");
  // Players ask how long a clip lasts without rendering it; the answer must be the rendered length.
  dl::SoundLibrary unrendered(std::string(DUSTLINE_TEST_ASSETS) + "/sounds");
  for (const Expect& e : required) EXPECT_TRUE(lib.has(e.name)) << e.name;
  for (const std::string& name : lib.names()) {
    SCOPED_TRACE(name);
    // Told by the library that renders nothing, and compared exactly: an estimate off by one frame
    // would fail.
    const float told = unrendered.lengthOf(name);
    const dl::Pcm* pcm = lib.find(name);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(told, pcm->seconds());
    float lo = 0.01f, hi = 60;
    for (const Expect& e : required)
      if (name == e.name) lo = e.minSeconds, hi = e.maxSeconds;
    EXPECT_GE(pcm->seconds(), lo);
    EXPECT_LE(pcm->seconds(), hi);
    EXPECT_GT(peakOf(*pcm), 3000) << "audible";
    EXPECT_LT(peakOf(*pcm), 32767) << "below full scale";
  }
  EXPECT_TRUE(g_log.empty()) << (g_log.empty() ? "" : g_log[0]);
}

// --- output ------------------------------------------------------------------------------------

dl::Pcm silentClip(double seconds) {
  dl::Pcm pcm;
  // Two samples a frame, at the rate a new Pcm starts with: 0.1 s is 4410 frames, or 8820 zeros.
  pcm.samples.assign(2 * static_cast<std::size_t>(seconds * pcm.rate), 0);
  return pcm;
}

TEST(NullAudioOutTest, HandsOutIdsAndNeverPlays) {
  dl::NullAudioOut out;
  const dl::Pcm clip = silentClip(0.1);
  const int a = out.play(clip, 1, false), b = out.play(clip, 0.5f, true);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  out.pause(a);
  out.resume(a);
  out.setVolume(a, 3);
  out.stop(a);
  EXPECT_FALSE(out.playing(a));
  EXPECT_FALSE(out.playing(b));
}

class MixerAudioOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this when audio starts, so it must be set before open().
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // lets the device open without a sound card
    // Skipping here leaves out the test body, but TearDown() still runs, so close() must cope with
    // an output that did not open.
    if (!out_.open()) GTEST_SKIP() << "no audio device: " << out_.error();
  }
  void TearDown() override { out_.close(); }

  dl::Pcm clip_ = silentClip(5);  // far longer than the test, so voices end only when stopped
  dl::MixerAudioOut out_;         // declared after the clip it plays, so it closes first
};

TEST_F(MixerAudioOutTest, VoiceIdsDoNotAnswerForALaterVoiceOnTheSameChannel) {
  const int first = out_.play(clip_, 1, false);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(out_.playing(first));
  out_.stop(first);
  EXPECT_FALSE(out_.playing(first));

  const int second = out_.play(clip_, 1, false);  // takes the freed channel again
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  EXPECT_FALSE(out_.playing(first));
  out_.stop(first);  // a stale id must not stop the new voice
  EXPECT_TRUE(out_.playing(second));

  out_.pause(second);
  EXPECT_TRUE(out_.playing(second)) << "a paused voice has not ended";
  out_.resume(second);
  out_.setVolume(second, 7);  // clamped, not an error
  EXPECT_TRUE(out_.playing(second));
  // play() returns 0 when it refuses, so a caller may well ask about that id.
  EXPECT_FALSE(out_.playing(0));
  EXPECT_FALSE(out_.playing(-5));
}

TEST_F(MixerAudioOutTest, SixtyFourVoicesAtOnceThenRefuses) {
  std::vector<int> voices;
  voices.reserve(dl::MixerAudioOut::kChannels);
  for (int i = 0; i < dl::MixerAudioOut::kChannels; ++i) voices.push_back(out_.play(clip_, 0.1f, i % 2 == 0));
  EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [](int v) { return v > 0; }));
  dl::setLogSink([](const std::string&) {});
  EXPECT_EQ(out_.play(clip_, 1, false), 0);
  dl::Pcm mono = silentClip(1);
  mono.channels = 1;
  // With a channel free again, the refusal that follows can come from the format alone.
  out_.stop(voices[10]);
  EXPECT_EQ(out_.play(mono, 1, false), 0) << "only 44.1 kHz stereo plays";
  dl::setLogSink(nullptr);
  const int again = out_.play(clip_, 1, false);
  EXPECT_GT(again, 0);
  // Voice 10 stays ended although a new voice now plays, and the refused clip has disturbed none
  // of the others.
  for (int v : voices) EXPECT_EQ(out_.playing(v), v != voices[10]);
}

}  // namespace
