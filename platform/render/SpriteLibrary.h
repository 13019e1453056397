#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Raster.h"

namespace dl {

// Every sprite definition in one folder, drawn on first use. Each *.json file there is an
// object { "spriteName": definition, ... }. Not thread-safe: the main thread owns it.
class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::string dir);

  // nullptr for an unknown name, logged once per name. A definition that cannot be drawn still
  // yields an image (the checker), so a broken sprite shows instead of vanishing.
  const RgbaImage* find(const std::string& name);
  // Draws a sprite's picture ahead of its first use, a slice at a time until `until`, so that a
  // frame that shows it finds it made; true once it is (or the name is unknown). One drawing is
  // kept part done at a time: beginning another drops it (a full-screen canvas is 15 MB).
  bool drawAhead(const std::string& name, RasterJob::Clock::time_point until);
  bool has(const std::string& name) const;
  // The vector definition, to draw at another size; nullptr for an unknown name.
  const nlohmann::json* definition(const std::string& name) const;
  // Whether the picture is there already, so finding it costs nothing.
  bool made(const std::string& name) const;
  std::vector<std::string> names() const;

  // A picture made while the game runs (a blurred copy, a captured frame) under a name of its
  // own; putting one under the same name again replaces it.
  void put(const std::string& name, RgbaImage img);
  void drop(const std::string& name);
  // Changes whenever the picture under the name does, so a renderer knows to upload it again.
  unsigned revision(const std::string& name) const;

 private:
  struct Entry {
    nlohmann::json def;
    std::string file;
    std::unique_ptr<RgbaImage> image;
    std::unique_ptr<RasterJob> job;  // a drawing ahead, part done
    unsigned revision = 0;
  };
  void loadFile(const std::string& path);

  std::string dir_;
  std::map<std::string, Entry> sprites_;
  std::set<std::string> reportedMissing_;
  Entry* partial_ = nullptr;
  unsigned revisions_ = 0;
};

}  // namespace dl
