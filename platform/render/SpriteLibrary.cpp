/*
 * Loads the definitions when constructed and turns each into pixels only when asked. A picture is
 * made either in one go by find or in slices by drawAhead, and both work on the same job in the
 * entry, so find completes what drawAhead began. Pictures handed to put live in the same map; an
 * empty file name marks them, and the revision tells users of the picture that it was replaced.
 */
#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace dl {

namespace fs = std::filesystem;

SpriteLibrary::SpriteLibrary(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path().string());
  }
  // An error partway through the listing also ends here, so no file is loaded at all rather than
  // some of them.
  if (ec) {
    logLine("sprites: cannot read folder " + dir_ + ": " + ec.message());
    return;
  }
  std::sort(files.begin(), files.end());  // the same winner for a duplicate name on every machine
  for (const std::string& f : files) loadFile(f);
}

void SpriteLibrary::loadFile(const std::string& path) {
  const std::string file = fs::path(path).filename().string();
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    logLine("sprites: skipped " + file + ": not a JSON object of sprites");
    return;
  }
  for (auto& [name, def] : doc.items()) {
    // The first definition stays: with "star" in both a.json and b.json, the one from a.json is
    // kept and b.json is logged as the repeat.
    auto [it, added] = sprites_.try_emplace(name, Entry{def, file, nullptr, nullptr});
    if (!added) logLine("sprites: '" + name + "' in " + file + " repeats one from " + it->second.file);
  }
}

const RgbaImage* SpriteLibrary::find(const std::string& name) {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) {
    if (reportedMissing_.insert(name).second) logLine("sprites: no sprite named '" + name + "'");
    return nullptr;
  }
  Entry& e = it->second;
  if (!e.image) {
    // A drawing begun ahead is finished, not begun again.
    if (!e.job) e.job = std::make_unique<RasterJob>(e.def, name);
    // With no time limit the job runs to its end, so take gets a finished picture.
    e.job->step(RasterJob::Clock::time_point::max());
    e.image = std::make_unique<RgbaImage>(e.job->take());
    e.job.reset();
    if (partial_ == &e) partial_ = nullptr;
  }
  return e.image.get();
}

bool SpriteLibrary::drawAhead(const std::string& name, RasterJob::Clock::time_point until) {
  auto it = sprites_.find(name);
  if (it == sprites_.end() || it->second.image) return true;
  Entry& e = it->second;
  if (!e.job) {
    // Only the entry partial_ points to can hold a job, so an entry without one means partial_ is
    // another sprite. Its progress is lost, and it starts over when next asked for.
    if (partial_) partial_->job.reset();
    e.job = std::make_unique<RasterJob>(e.def, name);
  }
  partial_ = &e;
  if (!e.job->step(until)) return false;
  e.image = std::make_unique<RgbaImage>(e.job->take());
  e.job.reset();
  partial_ = nullptr;
  return true;
}

bool SpriteLibrary::has(const std::string& name) const { return sprites_.count(name) > 0; }

const nlohmann::json* SpriteLibrary::definition(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second.def;
}

bool SpriteLibrary::made(const std::string& name) const {
  auto it = sprites_.find(name);
  return it != sprites_.end() && it->second.image != nullptr;
}

void SpriteLibrary::put(const std::string& name, RgbaImage img) {
  Entry& e = sprites_[name];
  e.file.clear();
  e.job.reset();
  if (partial_ == &e) partial_ = nullptr;
  e.image = std::make_unique<RgbaImage>(std::move(img));
  // The counter is shared by all names and never goes back on a drop. A name put as 1, dropped and
  // put again gets 2, so a holder of 1 sees the change; 0 is left for pictures never put.
  e.revision = ++revisions_;
}

void SpriteLibrary::drop(const std::string& name) {
  auto it = sprites_.find(name);
  // Sprites from the folder keep their file name and are not dropped. For the rest, partial_ must
  // be cleared before the erase or it would dangle.
  if (it == sprites_.end() || !it->second.file.empty()) return;
  if (partial_ == &it->second) partial_ = nullptr;
  sprites_.erase(it);
}

unsigned SpriteLibrary::revision(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? 0 : it->second.revision;
}

std::vector<std::string> SpriteLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : sprites_) out.push_back(name);
  return out;
}

}  // namespace dl
