/*
 * Turns a JSON sprite definition into an RGBA picture, in small slices so that a caller can spread
 * the work over time. The reading functions check the definition and throw DefError, the drawing
 * functions blend layers onto a float canvas, and the output functions turn that canvas into
 * bytes. RasterJob::step repeats slice until the job is done or its time is up, and slice chooses
 * its next move from the shared State. An exception on the way ends the job with a checker picture
 * instead.
 */
#include "platform/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"
#include "platform/render/RasterMask.h"
#include "platform/render/RasterPaint.h"
#include "platform/render/RasterPath.h"

namespace dl {

namespace {

using namespace raster;
using nlohmann::json;

constexpr int kMaxSide = 4096;
constexpr const char* kShapes[] = {"rect", "roundrect", "circle", "ellipse", "polygon", "polyline",
                                   "line", "ring",      "arc",    "star",    "dots"};

enum class Blend { Over, Atop, Erase };

struct Shadow {
  Point offset{0, 4};
  float blur = 6;
  Color color = parseColor("#00000066");
};

// One layer as read from the definition. Its geometry is already in canvas coordinates, while its
// paints were parsed against the untransformed shape; toLocal leads from a canvas pixel back to
// where the paint is evaluated.
struct Layer {
  Path body;  // canvas coordinates
  std::optional<RasterPaint> fill;
  Path outline;  // the stroke, canvas coordinates
  std::optional<RasterPaint> stroke;
  Affine toLocal;
  float opacity = 1;
  float blur = 0;
  std::optional<Shadow> shadow;
  std::vector<RasterGrain> grain;
  Blend blend = Blend::Over;
};

// Colours here are premultiplied by alpha: blendRow scales them before blending and toImageRows
// divides the alpha out again.
struct Canvas {
  int w = 0, h = 0;
  std::vector<Color> px;
};

// ---- reading -------------------------------------------------------------------------------

float num(const json& j, const char* key) {
  // The test must come first: on a const json, operator[] with an absent key is undefined
  // behaviour.
  if (!j.contains(key)) throw DefError(std::string("missing '") + key + "'");
  if (!j[key].is_number()) throw DefError(std::string("'") + key + "' must be a number");
  return j[key].get<float>();
}

float numOr(const json& j, const char* key, float fallback) { return j.contains(key) ? num(j, key) : fallback; }

std::vector<float> numbers(const json& j, size_t count, const char* what) {
  if (!j.is_array() || j.size() != count) {
    throw DefError(std::string("'") + what + "' needs " + std::to_string(count) + " numbers");
  }
  std::vector<float> v;
  for (const auto& e : j) {
    if (!e.is_number()) throw DefError(std::string("'") + what + "' holds a non-number");
    v.push_back(e.get<float>());
  }
  return v;
}

Cap readCap(const json& j) {
  // A cap that is not a string makes value() throw the json library's own exception, which step
  // catches like a DefError.
  std::string cap = j.value("cap", std::string("round"));
  if (cap == "round") return Cap::Round;
  if (cap == "butt") return Cap::Butt;
  if (cap == "square") return Cap::Square;
  throw DefError("cap is round, butt or square");
}

float positive(const json& j, const char* key) {
  float v = num(j, key);
  // Written as a negation so that NaN is refused as well.
  if (!(v > 0)) throw DefError(std::string("'") + key + "' must be positive");
  return v;
}

// Points are [x, y] or [x, y, "corner"]; the tag keeps a point sharp in a smooth outline.
Contour readPoints(const json& j, const char* key, bool closed) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 2) {
    throw DefError(std::string("'") + key + "' needs two or more [x, y] points");
  }
  Contour pts;
  std::vector<bool> corners;
  for (const auto& p : j[key]) {
    // Only the exact tag is stripped. A point such as [1, 2, 3] goes to numbers() whole and fails
    // there for not having two entries.
    bool tagged = p.is_array() && p.size() == 3 && p[2] == "corner";
    std::vector<float> xy = numbers(tagged ? json::array({p[0], p[1]}) : p, 2, "point");
    pts.push_back({xy[0], xy[1]});
    corners.push_back(tagged);
  }
  // The corner flags matter only here; without `smooth` a tagged point is accepted and the tag has
  // no effect.
  if (j.value("smooth", false)) pts = smoothCurve(pts, corners, closed);
  return pts;
}

Path readPolygon(const json& j) {
  Path p;
  p.addOutline(readPoints(j, "polygon", true));
  return p;
}

Path readPolyline(const json& j) {
  bool closed = j.value("closed", false);
  // `closed` goes both to the smoothing and to the stroke, so the two agree on whether the last
  // point joins the first.
  return strokePath(readPoints(j, "polyline", closed), positive(j, "width"), closed, readCap(j));
}

Path readRoundRect(const json& j) {
  std::vector<float> r = numbers(j["roundrect"], 4, "roundrect");
  if (!j.contains("radius")) throw DefError("missing 'radius'");
  std::array<float, 4> radii{};
  if (j["radius"].is_array()) {
    std::vector<float> v = numbers(j["radius"], 4, "radius");
    std::copy(v.begin(), v.end(), radii.begin());
  } else {
    radii.fill(num(j, "radius"));
  }
  return roundRectPath(r[0], r[1], r[2], r[3], radii);
}

Path readDots(const json& j) {
  std::vector<float> a = numbers(j["dots"], 4, "dots");
  float rMin = 1, rMax = 1;
  if (j.contains("radius") && j["radius"].is_array()) {
    std::vector<float> r = numbers(j["radius"], 2, "radius");
    rMin = r[0];
    rMax = r[1];
  } else {
    // A single radius is required and must be positive; only the list form gives a range.
    rMin = rMax = positive(j, "radius");
  }
  int count = static_cast<int>(num(j, "count"));
  if (count < 0 || count > 20000) throw DefError("'count' must be 0..20000");
  // The area is given as x, y, width, height and passed on as two corners: [10, 20, 30, 40]
  // becomes 10, 20, 40, 60. The seed defaults to 1, so leaving it out still gives a fixed value.
  return dotsPath({a[0], a[1], a[0] + a[2], a[1] + a[3]}, count, rMin, rMax,
                  static_cast<unsigned>(numOr(j, "seed", 1)));
}

Path readShapeOfKind(const std::string& kind, const json& j) {
  // The key exists because shapeKind found it; other callers would have to check that first.
  const json& g = j[kind];
  if (kind == "rect") {
    std::vector<float> r = numbers(g, 4, "rect");
    return rectPath(r[0], r[1], r[2], r[3]);
  }
  if (kind == "roundrect") return readRoundRect(j);
  if (kind == "circle") {
    std::vector<float> c = numbers(g, 3, "circle");
    return ellipsePath({c[0], c[1]}, c[2], c[2]);
  }
  if (kind == "ellipse") {
    std::vector<float> e = numbers(g, 4, "ellipse");
    return ellipsePath({e[0], e[1]}, e[2], e[3]);
  }
  if (kind == "polygon") return readPolygon(j);
  if (kind == "polyline") return readPolyline(j);
  if (kind == "line") {
    std::vector<float> l = numbers(g, 4, "line");
    return strokePath({{l[0], l[1]}, {l[2], l[3]}}, positive(j, "width"), false, readCap(j));
  }
  if (kind == "dots") return readDots(j);
  // Ring, arc and star are left at this point: a star takes a centre and two radii, the others a
  // centre and one.
  std::vector<float> c = numbers(g, kind == "star" ? 4 : 3, kind.c_str());
  if (kind == "ring") {
    int dashes = static_cast<int>(numOr(j, "dashes", 0));
    if (dashes < 0 || dashes > 720) throw DefError("'dashes' must be 0..720");
    return ringPath({c[0], c[1]}, c[2], positive(j, "width"), dashes, numOr(j, "dashFill", 0.5f));
  }
  if (kind == "arc") {
    return arcPath({c[0], c[1]}, c[2], positive(j, "width"), num(j, "from"), num(j, "to"), readCap(j));
  }
  int points = static_cast<int>(numOr(j, "points", 5));
  if (points < 2 || points > 100) throw DefError("'points' must be 2..100");
  return starPath({c[0], c[1]}, points, c[2], c[3]);
}

// Returns the one shape key a layer has. Two keys are an error rather than a silent choice, since
// the order of kShapes would otherwise decide which is drawn.
std::string shapeKind(const json& j) {
  std::string found;
  for (const char* kind : kShapes) {
    if (!j.contains(kind)) continue;
    if (!found.empty()) throw DefError("a layer holds one shape, found " + found + " and " + kind);
    found = kind;
  }
  if (found.empty()) throw DefError("a layer needs a shape (rect, circle, polygon, ...)");
  return found;
}

// Scale and rotation turn about `origin` (default: the shape's centre); `offset` moves last.
Affine readTransform(const json& j, const Bounds& b) {
  Point o{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  if (j.contains("origin")) {
    std::vector<float> v = numbers(j["origin"], 2, "origin");
    o = {v[0], v[1]};
  }
  float sx = 1, sy = 1;
  if (j.contains("scale") && j["scale"].is_array()) {
    std::vector<float> v = numbers(j["scale"], 2, "scale");
    sx = v[0];
    sy = v[1];
  } else {
    sx = sy = numOr(j, "scale", 1);
  }
  Point off;
  if (j.contains("offset")) {
    std::vector<float> v = numbers(j["offset"], 2, "offset");
    off = {v[0], v[1]};
  }
  // The origin is moved to zero, the shape scaled and then rotated there, and the result moved
  // back plus the offset. With origin (10, 10), scale 2 and offset (5, 0), the point (12, 10) goes
  // to (2, 0), then (4, 0), then (19, 10).
  return Affine::translate(-o.x, -o.y)
      .then(Affine::scale(sx, sy))
      .then(Affine::rotateDegrees(numOr(j, "rotate", 0)))
      .then(Affine::translate(o.x + off.x, o.y + off.y));
}

Shadow readShadow(const json& j) {
  if (!j.is_object()) throw DefError("'shadow' is an object");
  Shadow s;
  if (j.contains("offset")) {
    std::vector<float> v = numbers(j["offset"], 2, "shadow offset");
    s.offset = {v[0], v[1]};
  }
  // A negative blur counts as none.
  s.blur = std::max(0.0f, numOr(j, "blur", s.blur));
  if (j.contains("color")) s.color = parseColor(j["color"]);
  return s;
}

Blend readBlend(const json& j) {
  std::string mode = j.value("mode", std::string("over"));
  if (mode == "over") return Blend::Over;
  if (mode == "atop") return Blend::Atop;
  if (mode == "erase") return Blend::Erase;
  throw DefError("mode is over, atop or erase");
}

// The outline is built round the untransformed shape and transformed afterwards, so the stroke
// width scales with the layer: width 2 under scale 3 shows as 6. Its paint is fitted to the bounds
// of the outline, which reach beyond those of the shape.
void readStroke(const json& j, const Path& local, const Affine& toCanvas, Layer& layer) {
  const json& s = j["stroke"];
  if (!s.is_object() || !s.contains("fill")) throw DefError("'stroke' is {\"width\": w, \"fill\": paint}");
  float width = positive(s, "width");
  Path outline;
  // Each contour is stroked as a closed one, whatever shape it came from.
  for (const Contour& c : local.contours) outline.append(strokePath(c, width, true, Cap::Round));
  layer.stroke = RasterPaint::parse(s["fill"], outline.bounds());
  layer.outline = outline.transformed(toCanvas);
}

Layer readLayer(const json& j) {
  if (!j.is_object()) throw DefError("a layer is an object");
  Path local = readShapeOfKind(shapeKind(j), j);
  // Checked before the bounds are used, as a NaN or infinity would spread into the transform's
  // default origin and the paint.
  if (!local.finite()) throw DefError("shape has a non-finite coordinate");
  Affine toCanvas = readTransform(j, local.bounds());
  Layer layer;
  layer.toLocal = toCanvas.inverse();
  layer.body = local.transformed(toCanvas);
  if (j.contains("fill")) layer.fill = RasterPaint::parse(j["fill"], local.bounds());
  if (j.contains("stroke")) readStroke(j, local, toCanvas, layer);
  // Reached only after both were parsed, so a faulty paint is reported as such and not as missing.
  if (!layer.fill && !layer.stroke) throw DefError("a layer needs a 'fill' or a 'stroke'");
  layer.opacity = std::clamp(numOr(j, "opacity", 1), 0.0f, 1.0f);
  layer.blur = std::max(0.0f, numOr(j, "blur", 0));
  if (j.contains("shadow")) layer.shadow = readShadow(j["shadow"]);
  if (j.contains("grain")) layer.grain = RasterGrain::parseList(j["grain"]);
  layer.blend = readBlend(j);
  return layer;
}

// ---- drawing -------------------------------------------------------------------------------

template <Blend M>
void blendPixel(Color& d, float r, float g, float b, float a) {
  // The source colour comes in premultiplied and already scaled by coverage and opacity, so `a` is
  // the share of the destination it hides.
  if constexpr (M == Blend::Over) {
    d = {r + d.r * (1 - a), g + d.g * (1 - a), b + d.b * (1 - a), a + d.a * (1 - a)};
  } else if constexpr (M == Blend::Atop) {
    // The destination's alpha scales the source and is kept, so nothing appears where the canvas
    // is still empty.
    d = {r * d.a + d.r * (1 - a), g * d.a + d.g * (1 - a), b * d.a + d.b * (1 - a), d.a};
  } else {
    // Only the source's alpha counts, its colour does not: erasing with 0.25 takes an alpha of 0.8
    // to 0.6.
    d = {d.r * (1 - a), d.g * (1 - a), d.b * (1 - a), d.a * (1 - a)};
  }
}

// Margin in pixels asked of a mask that will be blurred. A Gaussian has all but faded at three
// sigma, so sigma 2 gives 6 + 1 = 7; an unblurred mask still gets 1.
int padFor(float sigma) { return sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) + 1 : 1; }

// The blend mode is a template argument so the per-pixel loop stays branch-free and tight.
// `shade` holds the row's colours from xa on, or is null for one plain colour.
template <Blend M>
void blendRow(Color* out, const float* cov, int xa, int xb, const Color* shade, Color solid, float opacity) {
  for (int x = xa; x < xb; ++x) {
    float k = cov[x] * opacity;
    // Skips pixels whose share is at most 1/4096, about a sixteenth of one 8-bit level.
    if (k <= 1.0f / 4096) continue;
    Color c = shade ? shade[x - xa] : solid;
    blendPixel<M>(out[x], c.r * k, c.g * k, c.b * k, c.a * k);
  }
}

void shadeRow(std::vector<Color>& shade, int xa, int y, const RasterPaint& paint, const Layer& layer) {
  const Affine& m = layer.toLocal;
  // Sampled at the pixel's centre. The map is affine, so one step right on the canvas is the
  // constant step (m.a, m.b) in local space and one point per row needs transforming; in a layer
  // scaled by 2 that step is (0.5, 0).
  Point start = m.apply({static_cast<float>(xa) + 0.5f, static_cast<float>(y) + 0.5f});
  paint.shadeRow(start, {m.a, m.b}, static_cast<int>(shade.size()), shade.data());
  // Grain gets canvas coordinates, unlike the paint, so it does not stretch or turn with the
  // layer.
  for (const RasterGrain& g : layer.grain) g.applyRow(shade.data(), xa, static_cast<int>(shade.size()), y);
}

// Paints rows [from, to) of the mask's window (clipped to the canvas); rows are independent, so
// bands painted one after another give what one pass over them gives.
void paintRows(Canvas& cv, const RasterMask& mask, const RasterPaint& paint, const Layer& layer, int from, int to) {
  const int xa = std::max(0, mask.left()), xb = std::min(cv.w, mask.left() + mask.width());
  const int ya = std::max({0, mask.top(), from}), yb = std::min({cv.h, mask.top() + mask.height(), to});
  // Must come before the shade buffer is sized: with a mask wholly to one side of the canvas, xb -
  // xa can be negative and would become a huge size.
  if (xa >= xb) return;
  // A solid paint without grain has one colour everywhere, so the row of shades is neither
  // allocated nor filled.
  const bool plain = paint.isSolid() && layer.grain.empty();
  std::vector<Color> shade(plain ? 0 : static_cast<size_t>(xb - xa));
  const Color solid = paint.at({0, 0});
  for (int y = ya; y < yb; ++y) {
    // Shifted by the mask's left edge so that coverage and canvas share the same x; only indices
    // from xa to xb are read, which lie inside the mask.
    const float* cov = mask.row(y) - mask.left();
    Color* out = &cv.px[static_cast<size_t>(y) * static_cast<size_t>(cv.w)];
    if (!plain) shadeRow(shade, xa, y, paint, layer);
    const Color* s = plain ? nullptr : shade.data();
    switch (layer.blend) {
      case Blend::Over: blendRow<Blend::Over>(out, cov, xa, xb, s, solid, layer.opacity); break;
      case Blend::Atop: blendRow<Blend::Atop>(out, cov, xa, xb, s, solid, layer.opacity); break;
      case Blend::Erase: blendRow<Blend::Erase>(out, cov, xa, xb, s, solid, layer.opacity); break;
    }
  }
}

// Needs layer.shadow to be set. Fill and stroke cast one shadow together, and a layer without a
// fill casts that of its stroke alone. The offset is applied in canvas coordinates, so rotating
// the layer does not turn the direction of its shadow.
Path shadowCaster(const Layer& layer) {
  Path caster = layer.fill ? layer.body : Path{};
  if (layer.stroke) caster.append(layer.outline);
  const Shadow& s = *layer.shadow;
  return caster.transformed(Affine::translate(s.offset.x, s.offset.y));
}

Layer shadowLook(const Layer& layer) {
  Layer plain;
  plain.opacity = layer.opacity;
  // An erasing layer has an erasing shadow; the shadow of an atop layer is painted over, so it may
  // also fall on empty canvas.
  plain.blend = layer.blend == Blend::Erase ? Blend::Erase : Blend::Over;
  return plain;
}

// ---- output --------------------------------------------------------------------------------

uint8_t toByte(float v, float dither) {
  // The added 0.5 turns the cast's truncation into rounding; the clamp keeps the value within a
  // byte.
  return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f + dither, 0.0f, 255.0f));
}

// A tiny ordered offset per pixel breaks up 8-bit banding in long, soft gradients.
float ditherAt(int x, int y) {
  static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Yields -0.46875 to 0.46875 of a level, averaging zero. A value exactly on a level stays there,
  // while one midway, such as 100.5, becomes 100 in half of the pixels of each 4x4 tile and 101 in
  // the others.
  return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
}

// Rows [from, to) of the canvas into the picture's bytes.
void toImageRows(const Canvas& cv, RgbaImage& img, bool dither, int from, int to) {
  for (int y = from; y < to; ++y) {
    for (int x = 0; x < cv.w; ++x) {
      const Color& c = cv.px[static_cast<size_t>(y) * cv.w + x];
      uint8_t* p = &img.px[(static_cast<size_t>(y) * cv.w + x) * 4];
      p[3] = toByte(c.a, 0);
      // The bytes are already zero from slice. Skipping also avoids dividing by an alpha of zero.
      if (p[3] == 0) continue;
      float d = dither ? ditherAt(x, y) : 0;
      float unpremultiply = 1 / c.a;
      p[0] = toByte(c.r * unpremultiply, d);
      p[1] = toByte(c.g * unpremultiply, d);
      p[2] = toByte(c.b * unpremultiply, d);
    }
  }
}

RgbaImage checker() {
  RgbaImage img{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &img.px[static_cast<size_t>(y * 16 + x) * 4];
      bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
    }
  }
  return img;
}

// Checks the frame of the definition only; the layers are read one at a time later, so a faulty
// one is found when its turn comes.
Canvas readCanvas(const json& def) {
  if (!def.is_object()) throw DefError("a sprite is an object with 'size' and 'layers'");
  if (!def.contains("size")) throw DefError("missing 'size'");
  std::vector<float> size = numbers(def["size"], 2, "size");
  int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
  // Comparing with the floats again refuses fractions: 64.5 is cut to 64, which differs.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || w != size[0] || h != size[1]) {
    throw DefError("'size' must be whole numbers 1.." + std::to_string(kMaxSide));
  }
  if (!def.contains("layers") || !def["layers"].is_array()) throw DefError("missing 'layers' list");
  return {w, h, std::vector<Color>(static_cast<size_t>(w) * h)};
}

// Rows a slice paints or turns into bytes: about a millisecond of a full-screen layer.
constexpr int kBandRows = 32;

}  // namespace

// Where a job is: the canvas, the layer being drawn, and the pass of it (its shadow, fill, then
// stroke) whose mask is being painted band by band; then the rows turned into bytes.
struct RasterJob::State {
  Canvas cv;
  bool read = false;
  size_t next = 0;  // the next layer to read
  // Index of the layer at work, for the error message; -1 while no layer is being handled.
  int current = -1;
  std::optional<Layer> layer;
  int pass = 0;
  std::optional<RasterMask> mask;
  std::optional<RasterPaint> shadowPaint;
  Layer shadowLook;
  // `look` and `paint` point into `layer`, or into shadowLook and shadowPaint, so those must stay
  // in place for as long as `mask` is set.
  const Layer* look = nullptr;
  const RasterPaint* paint = nullptr;
  // While painting, the next canvas row and the end of the mask's rows; during output, `row` is
  // the next picture row and `end` is not used.
  int row = 0, end = 0;
  bool painting = true;
};

RasterJob::RasterJob(const json& spriteDef, std::string name)
    : def_(spriteDef), name_(std::move(name)), state_(std::make_unique<State>()) {}

RasterJob::~RasterJob() = default;

// The clock is read after a slice, so each call on an unfinished job makes progress even if
// `until` has passed, and may overrun it by the length of one slice. Once done, further calls
// return true at once.
bool RasterJob::step(Clock::time_point until) {
  while (!done_) {
    try {
      slice();
    } catch (const std::exception& e) {
      fail(e);
    }
    if (Clock::now() >= until) break;
  }
  return done_;
}

void RasterJob::fail(const std::exception& e) {
  // Read before the state is dropped below.
  const std::string where = state_->current >= 0 ? "layer " + std::to_string(state_->current) + ": " : "";
  logLine("sprite" + (name_.empty() ? std::string() : " '" + name_ + "'") + ": " + where + e.what() +
          " (drawn as a checker)");
  image_ = checker();
  state_.reset();
  done_ = true;
}

// Does one piece of work and returns. The order of the tests matters: output once painting is
// over, then the open mask, then the next layer, and only then a new pass, so that a mask is
// finished before its layer can be replaced.
void RasterJob::slice() {
  State& st = *state_;
  if (!st.read) {
    st.cv = readCanvas(def_);
    st.read = true;
    return;
  }
  if (!st.painting) {
    // The picture is allocated with the first band, zeroed so that toImageRows can leave
    // transparent pixels alone. A height of 100 is converted as rows 0-32, 32-64, 64-96 and
    // 96-100.
    if (st.row == 0) image_ = {st.cv.w, st.cv.h, std::vector<uint8_t>(static_cast<size_t>(st.cv.w) * st.cv.h * 4, 0)};
    const int to = std::min(st.cv.h, st.row + kBandRows);
    toImageRows(st.cv, image_, def_.value("dither", false), st.row, to);
    st.row = to;
    if (st.row < st.cv.h) return;
    // `st` refers into this object, so it must not be touched after the reset.
    state_.reset();
    done_ = true;
    return;
  }
  if (st.mask) {
    // May lie past the mask's last row; paintRows clips it.
    const int to = st.row + kBandRows;
    paintRows(st.cv, *st.mask, *st.paint, *st.look, st.row, to);
    st.row = to;
    if (st.row >= st.end) st.mask.reset();
    return;
  }
  if (!st.layer || st.pass > 2) {
    const json& layers = def_["layers"];
    st.layer.reset();
    // An empty list of layers comes here directly and gives the untouched canvas.
    if (st.next >= layers.size()) {
      st.current = -1;
      st.painting = false;
      st.row = 0;
      return;
    }
    // Set before readLayer, which may throw, so that the message names the right layer.
    st.current = static_cast<int>(st.next++);
    st.layer = readLayer(layers[static_cast<size_t>(st.current)]);
    st.pass = 0;
    return;
  }
  // The counter moves on before the pass runs, so a pass that opens no mask is not tried again.
  startPass(st.pass++);
}

// Opens the mask for one part of the layer and sets the paint and look that go with it. Passes run
// in painting order: shadow at the bottom, then fill, then stroke on top.
void RasterJob::startPass(int pass) {
  State& st = *state_;
  const Layer& l = *st.layer;
  if (pass == 0 && l.shadow) {
    st.mask.emplace(shadowCaster(l), st.cv.w, st.cv.h, padFor(l.shadow->blur));
    st.mask->blur(l.shadow->blur);
    st.shadowPaint = RasterPaint::solid(l.shadow->color);
    st.shadowLook = shadowLook(l);
    st.paint = &*st.shadowPaint;
    st.look = &st.shadowLook;
  } else if (pass == 1 && l.fill) {
    st.mask.emplace(l.body, st.cv.w, st.cv.h, padFor(l.blur));
    st.mask->blur(l.blur);
    st.paint = &*l.fill;
    st.look = &l;
  } else if (pass == 2 && l.stroke) {
    st.mask.emplace(l.outline, st.cv.w, st.cv.h, padFor(l.blur));
    st.mask->blur(l.blur);
    st.paint = &*l.stroke;
    st.look = &l;
  } else {
    // The layer lacks this part; with no mask open, the next slice goes on to the next pass.
    return;
  }
  st.row = std::max(0, st.mask->top());
  st.end = std::min(st.cv.h, st.mask->top() + st.mask->height());
  // A mask wholly above or below the canvas has no rows to paint and is dropped at once.
  if (st.row >= st.end) st.mask.reset();
}

RgbaImage rasterize(const json& spriteDef, const std::string& name) {
  RasterJob job(spriteDef, name);
  // With no deadline the loop in step ends only when the job is done, so take() gets a finished
  // picture or the checker.
  job.step(RasterJob::Clock::time_point::max());
  return job.take();
}

}  // namespace dl
