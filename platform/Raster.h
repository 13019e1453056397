#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace dl {

struct RgbaImage {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // w*h*4 bytes, R,G,B,A, straight (non-premultiplied) alpha
};

// Draws a sprite definition (format: assets/sprites/README.md). Never throws: a definition that
// cannot be drawn logs one line, naming `name` when given, and yields a 16x16 magenta and black
// checker so the fault shows on screen.
RgbaImage rasterize(const nlohmann::json& spriteDef, const std::string& name = "");

}  // namespace dl
