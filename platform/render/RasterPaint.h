#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <vector>

#include "platform/render/RasterPath.h"

namespace dl::raster {

// A sprite definition that cannot be drawn; the message says where.
struct DefError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Premultiplied, 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// "#rgb", "#rrggbb" or "#rrggbbaa".
Color parseColor(const nlohmann::json& j);

// Solid colour, linear or radial gradient. Gradients are laid over the shape's own bounds
// (before its transform) unless the definition places them explicitly.
class RasterPaint {
 public:
  static RasterPaint parse(const nlohmann::json& j, const Bounds& shape);
  static RasterPaint solid(Color c);
  Color at(Point local) const;
  // Colours of n pixels in a row: `start` is the first pixel centre in local coordinates and
  // `step` the local move for one pixel to the right.
  void shadeRow(Point start, Point step, int n, Color* out) const;
  bool isSolid() const { return kind_ == Kind::Solid; }

 private:
  enum class Kind { Solid, Linear, Radial };
  void parseStops(const nlohmann::json& stops);
  void parseLinear(const nlohmann::json& j, const Bounds& shape);
  void parseRadial(const nlohmann::json& j, const Bounds& shape);
  Color lookup(float t) const;

  Kind kind_ = Kind::Solid;
  Color solid_;
  std::vector<Color> lut_;
  float ax_ = 0, ay_ = 0, offset_ = 0;             // linear: t = x*ax + y*ay - offset
  float cx_ = 0, cy_ = 0, invRx_ = 1, invRy_ = 1;  // radial
};

// Seeded, deterministic grain that shakes brightness or alpha by up to +-amount; `size` > 1
// gives soft blotches instead of per-pixel speckle. Sampled in canvas pixels.
struct RasterGrain {
  enum class Mode { Light, Alpha };
  float amount = 0;
  float size = 1;
  unsigned seed = 1;
  Mode mode = Mode::Light;

  static std::vector<RasterGrain> parseList(const nlohmann::json& j);
  // Shakes n pixels of row y starting at canvas column x0.
  void applyRow(Color* row, int x0, int n, int y) const;
};

}  // namespace dl::raster
