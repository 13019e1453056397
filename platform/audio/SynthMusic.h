#pragma once
// The music form of a sound definition: tracks of notes, each note a strike of the track's
// instrument, and drum tracks of named hits.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/SynthVoice.h"

namespace dl::synth {

// "A4" = 440 Hz; sharps '#' and flats 'b' ("F#3", "Bb2"). Throws std::runtime_error otherwise.
double noteFrequency(const std::string& name);

// One entry of a note string such as "D4+F4:1.5@0.8": names sounding together (none for a rest),
// its start and length in beats, and a velocity.
struct NoteEvent {
  std::vector<std::string> names;
  double beat = 0;
  double beats = 0;
  double velocity = 1;
};

// Reads a note string, or a list of them played one after another. Throws on a bad token.
std::vector<NoteEvent> parseNotes(const nlohmann::json& notes);

// Throws std::runtime_error on a bad definition.
Mix renderMusic(const nlohmann::json& def);
// The frames renderMusic would give, without sounding a note; throws as it does.
std::size_t musicFrames(const nlohmann::json& def);

}  // namespace dl::synth
