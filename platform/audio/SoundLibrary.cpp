#include "platform/audio/SoundLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace dl {

namespace fs = std::filesystem;

SoundLibrary::SoundLibrary(std::string dir) : dir_(std::move(dir)) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path().string());
  if (ec) logLine("sounds: cannot read folder " + dir_ + ": " + ec.message());
  std::sort(files.begin(), files.end());  // fixed order, so which duplicate wins does not vary
  for (const std::string& f : files) loadFile(f);
}

SoundLibrary::~SoundLibrary() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SoundLibrary::prepare(const std::string& name) {
  {
    std::lock_guard guard(lock_);
    if (stopping_ || !defs_.count(name) || rendered_.count(name) || !asked_.insert(name).second) return;
    // Effects first: they are short and a player hears them the moment they play.
    if (isMusic(name)) queue_.push_back(name);
    else
      queue_.insert(std::find_if(queue_.begin(), queue_.end(), [&](const std::string& n) { return isMusic(n); }), name);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

void SoundLibrary::work() {
#ifdef __linux__
  // Behind the frames on a busy core: a late clip is better than a late frame.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
  for (;;) {
    std::string name;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      name = std::move(queue_.front());
      queue_.pop_front();
    }
    find(name);
  }
}

const Pcm* SoundLibrary::ready(const std::string& name) {
  std::lock_guard guard(lock_);
  auto it = rendered_.find(name);
  return it != rendered_.end() ? it->second.get() : nullptr;
}

void SoundLibrary::loadFile(const std::string& path) {
  std::ifstream in(path);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    logLine("sounds: " + path + " is not a JSON object of sounds; skipped");
    return;
  }
  for (const auto& [name, def] : doc.items()) {
    if (!defs_.emplace(name, def).second) logLine("sounds: '" + name + "' defined again in " + path + "; ignored");
  }
}

const Pcm* SoundLibrary::find(const std::string& name) {
  const nlohmann::json* def = nullptr;
  {
    std::lock_guard guard(lock_);
    if (auto it = rendered_.find(name); it != rendered_.end()) return it->second.get();
    auto d = defs_.find(name);
    if (d == defs_.end()) {
      if (reportedUnknown_.insert(name).second) logLine("sounds: no sound named '" + name + "'");
      return nullptr;
    }
    def = &d->second;  // defs_ never changes after construction
  }
  // Rendered outside the lock: music takes a while, and a click asked for meanwhile must not wait.
  auto pcm = std::make_unique<Pcm>(synthesize(*def, name));
  std::lock_guard guard(lock_);
  return rendered_.try_emplace(name, std::move(pcm)).first->second.get();  // a racing render that won is kept
}

bool SoundLibrary::has(const std::string& name) const { return defs_.count(name) != 0; }

bool SoundLibrary::isMusic(const std::string& name) const {
  auto d = defs_.find(name);
  return d != defs_.end() && d->second.is_object() && d->second.contains("tracks");
}

std::vector<std::string> SoundLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(defs_.size());
  for (const auto& entry : defs_) out.push_back(entry.first);
  return out;
}

float SoundLibrary::lengthOf(const std::string& name) {
  {
    std::lock_guard guard(lock_);
    if (auto it = rendered_.find(name); it != rendered_.end()) return it->second->seconds();
    if (auto it = lengths_.find(name); it != lengths_.end()) return it->second;
    auto d = defs_.find(name);
    std::size_t frames = 0;
    if (d != defs_.end() && synthesizedFrames(d->second, frames)) {
      // The very sum Pcm::seconds makes, so a length read off the definition matches the rendered one.
      Pcm shape;
      const float seconds = static_cast<float>(frames * static_cast<std::size_t>(shape.channels)) /
                            static_cast<float>(shape.channels) / static_cast<float>(shape.rate);
      lengths_.emplace(name, seconds);
      return seconds;
    }
  }
  // Unknown, or a definition that only rendering can explain: that path logs it.
  const Pcm* pcm = find(name);
  return pcm ? pcm->seconds() : 0.0f;
}

}  // namespace dl
