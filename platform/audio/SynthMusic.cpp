/*
 * Renders a piece of music from its JSON definition, or works out only how many frames it would
 * take. Note text is parsed into events timed in beats, and each track turns its events into
 * strikes timed in seconds, which point at voices held by the Piece. Tempo, kit and instruments
 * must therefore be read before the tracks, and the Piece must outlive the rendering. Both entry
 * points share the same reading and length code, so their frame counts agree.
 */
#include "platform/audio/SynthMusic.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <sstream>
#include <stdexcept>

namespace dl::synth {

namespace {

using json = nlohmann::json;
constexpr double kMaxSeconds = 600;

// Drum hits a drum track can name without defining them: a western kit and the hand drums the
// desert themes lean on (doum and tek are the darbuka's low centre and sharp rim).
const char* const kDefaultKit = R"({
  "kick":   [{"wave": "sine", "freq": {"start": 140, "end": 45, "time": 0.09},
              "env": {"attack": 0.002, "decay": 0.3, "release": 0.05}},
             {"wave": "noise", "lowpass": 2500, "gain": 0.25, "env": {"attack": 0.001, "decay": 0.012, "release": 0.005}}],
  "snare":  [{"wave": "triangle", "freq": {"start": 220, "end": 170, "time": 0.05}, "gain": 0.5,
              "env": {"decay": 0.09, "release": 0.03}},
             {"wave": "noise", "filter": {"type": "bandpass", "cutoff": 2500, "q": 0.7}, "gain": 0.9,
              "env": {"decay": 0.16, "release": 0.04}}],
  "hat":    [{"wave": "noise", "filter": {"type": "highpass", "cutoff": 7000, "q": 0.7}, "gain": 0.35,
              "env": {"decay": 0.035, "release": 0.02}}],
  "openhat":[{"wave": "noise", "filter": {"type": "highpass", "cutoff": 6500, "q": 0.7}, "gain": 0.3,
              "env": {"decay": 0.25, "release": 0.06}}],
  "doum":   [{"wave": "sine", "freq": {"start": 120, "end": 82, "time": 0.08},
              "env": {"attack": 0.002, "decay": 0.35, "release": 0.08}},
             {"wave": "noise", "lowpass": 900, "gain": 0.2, "env": {"attack": 0.001, "decay": 0.03, "release": 0.01}}],
  "tek":    [{"wave": "noise", "filter": {"type": "bandpass", "cutoff": 3800, "q": 2.5}, "gain": 0.9,
              "env": {"attack": 0.001, "decay": 0.05, "release": 0.02}},
             {"wave": "sine", "freq": {"start": 700, "end": 600}, "gain": 0.3, "env": {"decay": 0.04, "release": 0.02}}],
  "ka":     [{"wave": "noise", "filter": {"type": "bandpass", "cutoff": 2600, "q": 1.8}, "gain": 0.6,
              "env": {"attack": 0.001, "decay": 0.04, "release": 0.02}}],
  "shaker": [{"wave": "noise", "filter": {"type": "bandpass", "cutoff": 6000, "q": 1.0}, "gain": 0.35,
              "env": {"attack": 0.012, "decay": 0.05, "release": 0.02}}],
  "frame":  [{"wave": "sine", "freq": {"start": 82, "end": 62, "time": 0.12},
              "env": {"attack": 0.003, "decay": 0.5, "release": 0.1}},
             {"wave": "noise", "lowpass": 400, "gain": 0.3, "env": {"attack": 0.002, "decay": 0.08, "release": 0.03}}]
})";

// Accepts the text only if all of it is one finite number, so "1x", "inf" and an empty string
// fail. The token serves only the error message.
double parseNumber(const std::string& text, const std::string& token) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v)) fail("bad number in note '" + token + "'");
  return v;
}

// Beats as a decimal or a fraction, so triplets read "1/3".
double parseBeats(const std::string& text, const std::string& token) {
  const std::size_t slash = text.find('/');
  double beats = slash == std::string::npos
                     ? parseNumber(text, token)
                     : parseNumber(text.substr(0, slash), token) / parseNumber(text.substr(slash + 1), token);
  // Written as a negated range so that NaN fails too: "0/0" gives NaN and "1/0" infinity, and both
  // are refused here.
  if (!(beats > 0 && beats <= 1024)) fail("note '" + token + "' needs a length above 0 beats");
  return beats;
}

NoteEvent parseToken(const std::string& token, double beat) {
  const std::size_t colon = token.find(':');
  if (colon == std::string::npos || colon == 0) fail("note '" + token + "' is not name:beats");
  NoteEvent e;
  e.beat = beat;
  std::string length = token.substr(colon + 1);
  if (const std::size_t at = length.find('@'); at != std::string::npos) {
    e.velocity = parseNumber(length.substr(at + 1), token);
    if (e.velocity < 0 || e.velocity > 4) fail("velocity in note '" + token + "' is outside 0..4");
    // The velocity is cut off first, since parseBeats refuses trailing text.
    length.resize(at);
  }
  e.beats = parseBeats(length, token);
  const std::string names = token.substr(0, colon);
  // A rest keeps its length but has no names, so it moves time on and strikes nothing.
  if (names == "R") return e;
  std::size_t from = 0;
  // The <= matters for a trailing plus: in "C4+" from reaches 3, the size of the string, and one
  // more pass finds the empty name. After a proper last name from is size + 1 and the loop ends.
  while (from <= names.size()) {
    const std::size_t plus = std::min(names.find('+', from), names.size());
    if (plus == from) fail("empty name in note '" + token + "'");
    e.names.push_back(names.substr(from, plus - from));
    from = plus + 1;
  }
  return e;
}

void appendNotes(const std::string& text, std::vector<NoteEvent>& out) {
  std::istringstream words(text);
  // Continues where the previous text ended, so a list of strings plays as one line of music.
  double beat = out.empty() ? 0.0 : out.back().beat + out.back().beats;
  for (std::string token; words >> token;) {
    if (token == "|") continue;  // bar lines are for the reader
    out.push_back(parseToken(token, beat));
    beat += out.back().beats;
  }
}

std::vector<Voice> parseHit(const json& def, const std::string& name) {
  if (!def.is_array() || def.empty()) fail("drum hit '" + name + "' must be a list of voices");
  std::vector<Voice> voices;
  for (const json& v : def) voices.push_back(parseVoice(v));
  return voices;
}

// Everything gathered while reading one definition. The strikes hold plain pointers into
// instruments, inlineInstruments and kit, so those voices must not be replaced or moved once
// tracks are being added, and a copy of a Piece would still point into the original.
struct Piece {
  double secondsPerBeat = 0.5;
  std::map<std::string, Voice> instruments;
  std::list<Voice> inlineInstruments;  // a list keeps the addresses strikes point at
  std::map<std::string, std::vector<Voice>> kit;
  std::vector<Struck> strikes;
  double beats = 0;
  uint32_t seed = 0;
};

void readInstrumentsAndKit(const json& def, Piece& p) {
  static const json defaults = json::parse(kDefaultKit);
  // The built-in hits go in first, so a definition's own kit replaces a hit of the same name as a
  // whole and leaves the others available.
  for (const auto& [name, hit] : defaults.items()) p.kit[name] = parseHit(hit, name);
  if (def.contains("kit")) {
    if (!def["kit"].is_object()) fail("kit must be an object of drum hits");
    for (const auto& [name, hit] : def["kit"].items()) p.kit[name] = parseHit(hit, name);
  }
  if (def.contains("instruments")) {
    if (!def["instruments"].is_object()) fail("instruments must be an object");
    for (const auto& [name, voice] : def["instruments"].items()) p.instruments[name] = parseVoice(voice);
  }
}

// A string refers to a shared instrument by name; anything else is parsed as a voice of this
// track's own and stored in the Piece, so the returned reference lives as long as p does.
const Voice& instrumentOf(const json& track, Piece& p) {
  if (!track.contains("instrument")) fail("a notes track needs an instrument");
  const json& ins = track["instrument"];
  if (ins.is_string()) {
    auto it = p.instruments.find(ins.get<std::string>());
    if (it == p.instruments.end()) fail("unknown instrument '" + ins.get<std::string>() + "'");
    return it->second;
  }
  return p.inlineInstruments.emplace_back(parseVoice(ins));
}

// A track's settings: at is in beats, transpose in semitones, and legato multiplies how long a
// note is held.
struct TrackShape {
  double at, gain, pan, legato, transpose;
  int repeat;
};

// Adds the strikes of one event, with beat counted from the start of the piece. A null instrument
// means a drum track, whose names are looked up in the kit instead of being read as pitches.
void strikeNote(const NoteEvent& e, double beat, const TrackShape& shape, const Voice* instrument, Piece& p) {
  for (const std::string& name : e.names) {
    Strike s;
    s.at = beat * p.secondsPerBeat;
    s.gain = shape.gain * e.velocity;
    s.pan = shape.pan;
    // Counts up across the whole piece, so each name struck gets a different seed while the same
    // definition still gives the same ones.
    s.seed = ++p.seed;
    if (instrument) {
      s.pitch = noteFrequency(name) * std::pow(2.0, shape.transpose / 12.0);
      // At 120 bpm a one-beat note lasts 0.5 s; legato 0.5 holds it for 0.25 s, and legato 2
      // carries it on over the next beat. The start of the following note does not change.
      s.gate = e.beats * p.secondsPerBeat * shape.legato;
      p.strikes.push_back({instrument, s});
      continue;
    }
    auto hit = p.kit.find(name);
    if (hit == p.kit.end()) fail("unknown drum hit '" + name + "'");
    // A hit may have several voices; they share one start, gain, pan and seed. A drum's written
    // beats only space the hits, as its gate is left at the default.
    for (const Voice& v : hit->second) p.strikes.push_back({&v, s});
  }
}

void addTrack(const json& track, Piece& p) {
  checkKeys(track, {"instrument", "notes", "drums", "gain", "pan", "repeat", "at", "legato", "transpose"}, "track");
  const bool drums = track.contains("drums");
  // Equal means both are present or neither is, and both cases are refused.
  if (drums == track.contains("notes")) fail("a track needs either notes or drums");
  const std::vector<NoteEvent> events = parseNotes(drums ? track["drums"] : track["notes"]);
  const Voice* instrument = drums ? nullptr : &instrumentOf(track, p);
  const TrackShape shape{number(track, "at", 0, 0, 4096),        number(track, "gain", 1, 0, 16),
                         number(track, "pan", 0, -1, 1),         number(track, "legato", 1, 0.01, 8),
                         number(track, "transpose", 0, -48, 48), static_cast<int>(number(track, "repeat", 1, 1, 256))};
  // Events follow one another without gaps, so the end of the last one, rests included, is the
  // length of a pass.
  const double pass = events.empty() ? 0.0 : events.back().beat + events.back().beats;
  for (int r = 0; r < shape.repeat; ++r)
    for (const NoteEvent& e : events) strikeNote(e, shape.at + r * pass + e.beat, shape, instrument, p);
  // Four beats with at 8 and repeat 3 start at beats 8, 12 and 16 and end at 20. The longest track
  // decides the length of the piece.
  p.beats = std::max(p.beats, shape.at + shape.repeat * pass);
}

// Gives the length in frames. An explicit "beats" takes the place of the length found from the
// tracks; in a one-shot it can add silence at the end but cannot cut a tail.
std::size_t frameCount(const json& def, const Piece& p, bool loop) {
  // A loop is exactly its beats long, tails wrapping round; a one-shot piece runs until its last tail.
  double seconds = number(def, "beats", p.beats, 0.25, 4096) * p.secondsPerBeat;
  if (!loop)
    for (const Struck& s : p.strikes) seconds = std::max(seconds, strikeEnd(*s.voice, s.strike));
  // Checked before renderMusic sizes its buffer from the result.
  if (seconds > kMaxSeconds) fail("music is longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s");
  const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
  if (frames == 0) fail("music has no notes");
  return frames;
}

}  // namespace

// Reads a letter, an optional # or b and exactly one octave digit. A4 gives 12 * 5 + 9 = 69, which
// is 440 Hz; C4 gives 60, about 261.6 Hz.
double noteFrequency(const std::string& name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') fail("bad note name '" + name + "'");
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  // The octave is that of the letter, so Cb4 is 60 - 1 = 59, the same pitch as B3.
  if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
  // The size test comes first, so "C#", with no digit, fails before a character past its end is
  // read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') fail("bad note name '" + name + "'");
  const int midi = 12 * (name[i] - '0' + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<NoteEvent> parseNotes(const json& notes) {
  std::vector<NoteEvent> out;
  if (notes.is_string()) {
    appendNotes(notes.get<std::string>(), out);
    return out;
  }
  if (!notes.is_array()) fail("notes must be a string or a list of strings");
  for (const json& line : notes) {
    if (!line.is_string()) fail("notes must be a string or a list of strings");
    appendNotes(line.get<std::string>(), out);
  }
  return out;
}

namespace {
// Every note struck, and nothing sounded yet.
void readPiece(const json& def, Piece& p) {
  checkKeys(def, {"bpm", "loop", "beats", "peak", "instruments", "kit", "tracks"}, "music");
  // Needed before any track, because strikeNote converts beats to seconds as it goes.
  p.secondsPerBeat = 60.0 / number(def, "bpm", 120, 20, 400);
  readInstrumentsAndKit(def, p);
  const json& tracks = def.at("tracks");
  if (!tracks.is_array() || tracks.empty()) fail("tracks must be a non-empty list");
  for (const json& t : tracks) addTrack(t, p);
}
}  // namespace

Mix renderMusic(const json& def) {
  Piece p;
  readPiece(def, p);
  const bool loop = def.value("loop", false);
  Mix mix;
  mix.wrap = loop;
  // Two floats, left and right, for each frame.
  mix.frames.assign(2 * frameCount(def, p, loop), 0.0f);
  renderStrikes(p.strikes, mix);
  return mix;
}

// Goes through the same steps as renderMusic up to the frame count, including the parsing and its
// errors, but allocates no mix and renders no strike.
std::size_t musicFrames(const json& def) {
  Piece p;
  readPiece(def, p);
  return frameCount(def, p, def.value("loop", false));
}

}  // namespace dl::synth
