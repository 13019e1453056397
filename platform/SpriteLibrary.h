#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/Raster.h"

namespace dl {

// Every sprite definition in one folder, drawn on first use. Each *.json file there is an
// object { "spriteName": definition, ... }. Not thread-safe: the main thread owns it.
class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::string dir);

  // nullptr for an unknown name, logged once per name. A definition that cannot be drawn still
  // yields an image (the checker), so a broken sprite shows instead of vanishing.
  const RgbaImage* find(const std::string& name);
  bool has(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  struct Entry {
    nlohmann::json def;
    std::string file;
    std::unique_ptr<RgbaImage> image;
  };
  void loadFile(const std::string& path);

  std::string dir_;
  std::map<std::string, Entry> sprites_;
  std::set<std::string> reportedMissing_;
};

}  // namespace dl
