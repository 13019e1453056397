/*
 * Reads colours, fills and grain from a sprite definition and evaluates them along rows of pixels.
 * RasterPaint::parse() picks the kind of fill, reduces a gradient's geometry to a few factors that
 * turn a point into a position t, and bakes the stops into a table; at() and shadeRow() then only
 * compute t and look it up. Colours are premultiplied from parseColor() onwards, and grain keeps
 * them so. Definition faults that the checks find are thrown as DefError.
 */
#include "platform/render/RasterPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <utility>

namespace dl::raster {

namespace {

// Entry i stands for t = i / 1023, so t = 0 and t = 1 both fall exactly on an entry.
constexpr int kLutSize = 1024;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float number(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) throw DefError(std::string("'") + what + "' must be a number");
  return j.get<float>();
}

Point pointFrom(const nlohmann::json& j, const char* what) {
  if (!j.is_array() || j.size() != 2) throw DefError(std::string("'") + what + "' must be [x, y]");
  return {number(j[0], what), number(j[1], what)};
}

// Depends on nothing but the pixel and the seed, so rows can be drawn in any order or in slices.
// Negative coordinates are fine: the casts and products wrap modulo 2^32.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
float unitHash(int x, int y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) >> 8) / 16777216.0f; }

// Flat at both ends, so neighbouring noise cells meet without a visible crease; 0.25 becomes
// 0.15625.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Adds weight * value noise (lattice spacing 1/scale) along one pixel row. The corner hashes
// change only when x crosses a lattice line, so a row costs little more than its pixels.
void addNoiseRow(float* out, int x0, int n, int y, float scale, float shift, uint32_t seed, float weight) {
  float gy = static_cast<float>(y) * scale + shift;
  float fy = std::floor(gy);
  int iy = static_cast<int>(fy);
  // The vertical blend is the same for the whole row, so it is worked out once.
  float ty = smooth(gy - fy);
  int cell = 0;
  float left = 0, right = 0;
  for (int i = 0; i < n; ++i) {
    float gx = static_cast<float>(x0 + i) * scale + shift;
    float fx = std::floor(gx);
    int ix = static_cast<int>(fx);
    // With scale 0.25 and no shift, columns 0 to 3 share cell 0 and column 4 loads cell 1. The
    // test for i == 0 is needed because `cell` starts at 0, which may be the true first cell
    // before anything was loaded.
    if (i == 0 || ix != cell) {
      cell = ix;
      float a = unitHash(ix, iy, seed), b = unitHash(ix, iy + 1, seed);
      float c = unitHash(ix + 1, iy, seed), d = unitHash(ix + 1, iy + 1, seed);
      left = a + (b - a) * ty;
      right = c + (d - c) * ty;
    }
    out[i] += weight * (left + (right - left) * smooth(gx - fx));
  }
}

}  // namespace

Color parseColor(const nlohmann::json& j) {
  if (!j.is_string()) throw DefError("a colour must be a \"#rrggbb\" string");
  const std::string s = j.get<std::string>();
  std::vector<int> digits;
  for (size_t i = 1; i < s.size(); ++i) digits.push_back(hexDigit(s[i]));
  // hexDigit() marks a bad character with -1, so a single one rejects the whole string.
  bool valid = !s.empty() && s[0] == '#' && std::find(digits.begin(), digits.end(), -1) == digits.end();
  std::vector<int> channels;
  if (valid && digits.size() == 3) {
    // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes 255.
    for (int d : digits) channels.push_back(d * 17);
  } else if (valid && (digits.size() == 6 || digits.size() == 8)) {
    for (size_t i = 0; i < digits.size(); i += 2) channels.push_back(digits[i] * 16 + digits[i + 1]);
  } else {
    throw DefError("bad colour \"" + s + "\"");
  }
  if (channels.size() == 3) channels.push_back(255);
  // Premultiplies here, so later code need not: "#ff000080" gives a = 128 / 255, about 0.502, and
  // r the same.
  float a = static_cast<float>(channels[3]) / 255.0f;
  return {static_cast<float>(channels[0]) / 255.0f * a, static_cast<float>(channels[1]) / 255.0f * a,
          static_cast<float>(channels[2]) / 255.0f * a, a};
}

RasterPaint RasterPaint::parse(const nlohmann::json& j, const Bounds& shape) {
  RasterPaint p;
  if (j.is_string()) {
    p.solid_ = parseColor(j);
    return p;
  }
  if (!j.is_object() || !j.contains("type")) throw DefError("a fill is a colour or {\"type\": ...}");
  const std::string type = j["type"].is_string() ? j["type"].get<std::string>() : "";
  if (type == "linear") {
    p.parseLinear(j, shape);
  } else if (type == "radial") {
    p.parseRadial(j, shape);
  } else {
    throw DefError("unknown fill type '" + type + "'");
  }
  if (!j.contains("stops")) throw DefError("a gradient needs 'stops'");
  // lookup() indexes lut_ without checking its size, so a gradient must not leave this function
  // before its table is filled.
  p.parseStops(j["stops"]);
  return p;
}

RasterPaint RasterPaint::solid(Color c) {
  RasterPaint p;
  p.solid_ = c;
  return p;
}

// Stops are "#colour" (spread evenly) or ["#colour", position]; blended premultiplied so a fade
// to transparent keeps its hue instead of greying.
void RasterPaint::parseStops(const nlohmann::json& stops) {
  // Two stops are the least that work, as the even spread below divides by the count less one;
  // three stops fall at 0, 0.5 and 1.
  if (!stops.is_array() || stops.size() < 2) throw DefError("a gradient needs two or more stops");
  std::vector<std::pair<float, Color>> list;
  for (size_t i = 0; i < stops.size(); ++i) {
    const auto& s = stops[i];
    float even = static_cast<float>(i) / static_cast<float>(stops.size() - 1);
    if (s.is_array() && s.size() == 2) {
      list.emplace_back(std::clamp(number(s[1], "stop position"), 0.0f, 1.0f), parseColor(s[0]));
    } else {
      list.emplace_back(even, parseColor(s));
    }
  }
  // The sort must be stable: two stops at one position keep their written order, which gives a
  // hard edge between the intended colours.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  lut_.resize(kLutSize);
  size_t k = 0;
  // t only grows, so k moves forward through the stops once. With stops at 0.2 and 0.6, t = 0.3
  // blends a quarter of the way, while t up to 0.2 or past 0.6 holds the end colour.
  for (int i = 0; i < kLutSize; ++i) {
    float t = static_cast<float>(i) / (kLutSize - 1);
    while (k + 1 < list.size() && list[k + 1].first < t) ++k;
    if (t <= list.front().first) {
      lut_[i] = list.front().second;
    } else if (k + 1 >= list.size()) {
      lut_[i] = list.back().second;
    } else {
      float span = list[k + 1].first - list[k].first;
      float u = span > 0 ? (t - list[k].first) / span : 1.0f;
      lut_[i] = mix(list[k].second, list[k + 1].second, std::clamp(u, 0.0f, 1.0f));
    }
  }
}

// Default axis: `angle` degrees (0 = left to right, 90 = top to bottom) across the shape's
// bounds; "from"/"to" pin both ends instead.
void RasterPaint::parseLinear(const nlohmann::json& j, const Bounds& shape) {
  kind_ = Kind::Linear;
  Point from, to;
  if (j.contains("from") || j.contains("to")) {
    if (!j.contains("from") || !j.contains("to")) throw DefError("'from' and 'to' go together");
    from = pointFrom(j["from"], "from");
    to = pointFrom(j["to"], "to");
  } else {
    float angle = j.contains("angle") ? number(j["angle"], "angle") : 90.0f;
    float rad = angle * std::numbers::pi_v<float> / 180.0f;
    float dx = std::cos(rad), dy = std::sin(rad);
    // Projects the four corners onto the axis, so t runs from 0 to 1 over exactly the shape's
    // extent. A 10 by 10 square at the origin gives 0 to 10 at angle 0 and 0 to about 14.14 at 45
    // degrees.
    float lo = 1e30f, hi = -1e30f;
    for (Point c :
         {Point{shape.x0, shape.y0}, Point{shape.x1, shape.y0}, Point{shape.x0, shape.y1}, Point{shape.x1, shape.y1}}) {
      lo = std::min(lo, c.x * dx + c.y * dy);
      hi = std::max(hi, c.x * dx + c.y * dy);
    }
    // These ends lie on the axis through the origin, not on the shape; only their projection
    // matters to t.
    from = {dx * lo, dy * lo};
    to = {dx * hi, dy * hi};
  }
  float vx = to.x - from.x, vy = to.y - from.y;
  float len2 = vx * vx + vy * vy;
  if (len2 <= 1e-12f) return;  // degenerate: every point reads the first stop
  // Dividing by the squared length makes t = 0 at `from` and 1 at `to`. From x = 10 to x = 30, ax_
  // is 0.05 and offset_ 0.5, so x = 20 reads t = 0.5.
  ax_ = vx / len2;
  ay_ = vy / len2;
  offset_ = from.x * ax_ + from.y * ay_;
}

void RasterPaint::parseRadial(const nlohmann::json& j, const Bounds& shape) {
  kind_ = Kind::Radial;
  Point c = j.contains("center") ? pointFrom(j["center"], "center")
                                 : Point{(shape.x0 + shape.x1) / 2, (shape.y0 + shape.y1) / 2};
  // By default the last stop is reached on the ellipse inscribed in the bounds; the corners lie
  // beyond t = 1 and hold that colour.
  float rx = shape.width() / 2, ry = shape.height() / 2;
  if (j.contains("radius")) {
    const auto& r = j["radius"];
    if (r.is_array()) {
      Point p = pointFrom(r, "radius");
      rx = p.x;
      ry = p.y;
    } else {
      rx = ry = number(r, "radius");
    }
  }
  // Written as a negated test so that NaN is refused too, before the divisions below.
  if (!(rx > 0) || !(ry > 0)) throw DefError("a radial gradient needs a positive radius");
  cx_ = c.x;
  cy_ = c.y;
  invRx_ = 1 / rx;
  invRy_ = 1 / ry;
}

Color RasterPaint::lookup(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  // Rounds to the nearest entry: t = 0.5 gives 511.5 + 0.5, entry 512.
  return lut_[static_cast<size_t>(t * (kLutSize - 1) + 0.5f)];  // NOLINT(bugprone-incorrect-roundings): t >= 0
}

Color RasterPaint::at(Point p) const {
  switch (kind_) {
    case Kind::Solid: return solid_;
    case Kind::Linear: return lookup(p.x * ax_ + p.y * ay_ - offset_);
    case Kind::Radial: {
      float dx = (p.x - cx_) * invRx_, dy = (p.y - cy_) * invRy_;
      return lookup(std::sqrt(dx * dx + dy * dy));
    }
  }
  return solid_;
}

// For a linear fill t changes by a fixed amount per pixel, so one addition replaces the full
// projection. offset_ is left out of dt because it cancels between neighbours. A radial distance
// does not change evenly, so the other kinds go through at().
void RasterPaint::shadeRow(Point start, Point step, int n, Color* out) const {
  if (kind_ == Kind::Linear) {
    float t = start.x * ax_ + start.y * ay_ - offset_;
    const float dt = step.x * ax_ + step.y * ay_;
    for (int i = 0; i < n; ++i, t += dt) out[i] = lookup(t);
    return;
  }
  for (int i = 0; i < n; ++i) {
    float fi = static_cast<float>(i);
    out[i] = at({start.x + step.x * fi, start.y + step.y * fi});
  }
}

std::vector<RasterGrain> RasterGrain::parseList(const nlohmann::json& j) {
  std::vector<RasterGrain> list;
  // A single grain object is wrapped in an array, so both spellings share one loop.
  const nlohmann::json items = j.is_array() ? j : nlohmann::json::array({j});
  for (const auto& item : items) {
    if (!item.is_object() || !item.contains("amount")) throw DefError("grain needs an 'amount'");
    RasterGrain g;
    g.amount = number(item["amount"], "amount");
    // Sizes below 1 are raised to 1, which applyRow() treats as per-pixel speckle.
    if (item.contains("size")) g.size = std::max(1.0f, number(item["size"], "size"));
    if (item.contains("seed")) g.seed = static_cast<unsigned>(number(item["seed"], "seed"));
    std::string mode = item.value("mode", std::string("light"));
    if (mode == "alpha") {
      g.mode = Mode::Alpha;
    } else if (mode != "light") {
      throw DefError("grain mode is 'light' or 'alpha'");
    }
    list.push_back(g);
  }
  return list;
}

void RasterGrain::applyRow(Color* row, int x0, int n, int y) const {
  std::vector<float> noise(static_cast<size_t>(n), 0.0f);
  if (size <= 1) {
    for (int i = 0; i < n; ++i) noise[static_cast<size_t>(i)] = unitHash(x0 + i, y, seed);
  } else {
    // Two octaves hide the lattice that a single layer of value noise shows.
    addNoiseRow(noise.data(), x0, n, y, 1 / size, 0, seed, 0.65f);
    // The odd size ratio, the shift and the next seed keep the two lattices from lining up. The
    // weights 0.65 and 0.35 add up to 1, so the noise stays within 0..1.
    addNoiseRow(noise.data(), x0, n, y, 1 / (size * 0.43f), 17.3f, seed + 1, 0.35f);
  }
  for (int i = 0; i < n; ++i) {
    Color& c = row[i];
    // Maps noise 0..1 to 1 - amount .. 1 + amount: amount 0.2 with noise 0.75 gives 1.1.
    float factor = 1 + amount * (2 * noise[static_cast<size_t>(i)] - 1);
    if (mode == Mode::Light) {
      factor = std::max(0.0f, factor);
      // A premultiplied channel may not exceed its alpha, so brightening stops there.
      c.r = std::min(c.a, c.r * factor);
      c.g = std::min(c.a, c.g * factor);
      c.b = std::min(c.a, c.b * factor);
    } else {
      factor = std::clamp(factor, 0.0f, 1.0f);
      // Scaling all four channels by the same factor changes the opacity and leaves the hue alone.
      c = {c.r * factor, c.g * factor, c.b * factor, c.a * factor};
    }
  }
}

}  // namespace dl::raster
