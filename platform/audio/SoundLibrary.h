#pragma once
// Every named clip the game can play, defined in the JSON files of one folder and rendered on
// first use.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Synth.h"

namespace dl {

class SoundLibrary {
 public:
  // Loads every *.json in dir, each an object { "clipName": definition, ... }. A file that does
  // not parse is skipped with one log line; so is a name defined twice (the first file in name
  // order wins).
  explicit SoundLibrary(std::string dir);
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  // Rendered on first use and kept; the pointer stays valid for the library's lifetime.
  // Unknown names give nullptr and one log line per name. Safe to call from several threads, so a
  // loading thread can render music ahead.
  const Pcm* find(const std::string& name);
  // Renders on a worker thread of the library's own, effects before music, so that the frame that
  // first plays a clip (the title music above all) does not wait for it; unknown names are ignored.
  void prepare(const std::string& name);
  // The clip if it is rendered already, else nullptr; never renders.
  const Pcm* ready(const std::string& name);
  bool has(const std::string& name) const;
  // Music (a definition with tracks) takes long enough to render that a player does not wait for it.
  bool isMusic(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted
  // Seconds, 0 if unknown; read off the definition, so asking renders nothing.
  float lengthOf(const std::string& name);

 private:
  void loadFile(const std::string& path);
  void work();

  std::string dir_;
  std::map<std::string, nlohmann::json> defs_;
  std::mutex lock_;
  std::map<std::string, std::unique_ptr<Pcm>> rendered_;
  std::map<std::string, float> lengths_;
  std::set<std::string> reportedUnknown_;
  // The worker's queue; the worker starts with the first clip asked for.
  std::set<std::string> asked_;
  std::deque<std::string> queue_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace dl
