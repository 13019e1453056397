#pragma once
// Sounds are made, not loaded: a JSON definition (assets/sounds/README.md) renders to PCM.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dl {

struct Pcm {
  int rate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved
  float seconds() const;
};

// Never throws: a bad definition logs one line naming `label` and yields a short silent clip.
// Rendering is deterministic; the same definition always gives the same samples.
Pcm synthesize(const nlohmann::json& soundDef, const std::string& label = "sound");
// The stereo frames synthesize would give, read from the definition alone; false for one that
// synthesize would refuse (it alone says why).
bool synthesizedFrames(const nlohmann::json& soundDef, std::size_t& frames);

}  // namespace dl
