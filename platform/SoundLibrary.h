#pragma once
// Every named clip the game can play, defined in the JSON files of one folder and rendered on
// first use.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Synth.h"

namespace dl {

class SoundLibrary {
 public:
  // Loads every *.json in dir, each an object { "clipName": definition, ... }. A file that does
  // not parse is skipped with one log line; so is a name defined twice (the first file in name
  // order wins).
  explicit SoundLibrary(std::string dir);

  // Rendered on first use and kept; the pointer stays valid for the library's lifetime.
  // Unknown names give nullptr and one log line per name. Safe to call from several threads, so a
  // loading thread can render music ahead.
  const Pcm* find(const std::string& name);
  bool has(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted
  // Seconds, 0 if unknown; read off the definition, so asking renders nothing.
  float lengthOf(const std::string& name);

 private:
  void loadFile(const std::string& path);

  std::string dir_;
  std::map<std::string, nlohmann::json> defs_;
  std::mutex lock_;
  std::map<std::string, std::unique_ptr<Pcm>> rendered_;
  std::map<std::string, float> lengths_;
  std::set<std::string> reportedUnknown_;
};

}  // namespace dl
