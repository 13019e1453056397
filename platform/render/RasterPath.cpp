/*
 * Builds the outlines that the rasterizer fills: rectangles, ellipses, rings, arcs, stars, dots,
 * strokes and smoothed curves, all flattened to straight chords. Shapes are made as contours and
 * enter a Path through its adding methods, where add() and addChain() settle the direction of
 * travel, because the fill tells inside from outside by winding. strokePath() cleans its points
 * with dedupe(), measures them with segmentsOf(), offsets both sides and joins these with caps or
 * into a closed pair. Affine carries the matrix arithmetic for moving paths and for mapping back.
 */
#include "platform/render/RasterPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace dl::raster {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180.0f;

// Enough chords that the flattening error stays near a twentieth of a pixel, even scaled 2x.
int segmentsForCircle(float r) {
  // Radius 100 gives 140 chords, each straying about 0.025 from the true circle. The square root
  // holds that error steady as the radius grows, until the upper clamp.
  int n = static_cast<int>(std::ceil(14.0f * std::sqrt(std::max(r, 0.0f))));
  return std::clamp(n, 8, 1024);
}

// Adds both end points, so n chords give n + 1 points, and a negative sweep simply runs the other
// way. The chord count is the sweep's share of a full circle: a quarter turn at radius 16 takes
// about 14 of 56.
void appendArc(Contour& c, Point centre, float rx, float ry, float fromRad, float toRad) {
  float sweep = toRad - fromRad;
  int n = std::max(1, static_cast<int>(std::ceil(segmentsForCircle(std::max(rx, ry)) * std::abs(sweep) / (2 * kPi))));
  for (int i = 0; i <= n; ++i) {
    float t = fromRad + sweep * static_cast<float>(i) / static_cast<float>(n);
    c.push_back({centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)});
  }
}

// The shoelace sum: (0,0), (10,0), (10,10), (0,10) gives +100 and the reverse order -100. It is
// summed in double because large products nearly cancel when a small shape lies far from the
// origin.
float signedArea(const Contour& c) {
  double area = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Point& p = c[i];
    const Point& q = c[(i + 1) % n];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(area / 2);
}

// The direction turned by a quarter, so (1, 0) gives (0, 1). The two points must differ, or the
// length is zero.
Point normalOf(Point p, Point q) {
  float dx = q.x - p.x, dy = q.y - p.y;
  float len = std::hypot(dx, dy);
  return {-dy / len, dx / len};
}

// Compares with the last point kept, not the last one read, so a run of tiny steps merges until it
// has moved more than 1e-4. This keeps zero-length segments, and their divisions by zero, out of
// the stroke code.
Contour dedupe(const Contour& points, bool closed) {
  Contour pts;
  for (const Point& p : points) {
    if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-4f) pts.push_back(p);
  }
  if (closed && pts.size() > 1 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-4f) {
    pts.pop_back();
  }
  return pts;
}

// The state must not be zero: xorshift would then return zero for ever.
struct Rng {
  uint32_t state;
  float next() {  // xorshift32 in [0, 1)
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only steer the slopes there.
Point catmullRom(Point p0, Point p1, Point p2, Point p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  auto blend = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
}

}  // namespace

// Applies this transform first and `n` second: a scale by 2, then a move by 5, takes x = 1 to 7.
Affine Affine::then(const Affine& n) const {
  return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
          n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane has no inverse; the all-zero result sends each point to
  // the origin instead of producing infinities.
  if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::rotateDegrees(float degrees) {
  float s = std::sin(degrees * kDeg), c = std::cos(degrees * kDeg);
  return {c, s, -s, c, 0, 0};
}

// Leaves outlines with positive area and holes with negative. Overlapping outlines therefore add
// up instead of cancelling, and a hole takes one off the winding around it. Contours without area
// are dropped, as they have no direction.
void Path::add(Contour c, bool hole) {
  if (c.size() < 3) return;
  float area = signedArea(c);
  if (area == 0) return;
  if ((area < 0) != hole) std::reverse(c.begin(), c.end());
  contours.push_back(std::move(c));
}

// The contours are turned together, by the sign of their summed area. Their directions relative to
// each other carry meaning, such as the two sides of a closed stroke, so turning each one
// separately would fill the gap between them.
void Path::addChain(std::vector<Contour> chain) {
  float area = 0;
  for (const Contour& c : chain) area += signedArea(c);
  for (Contour& c : chain) {
    if (area < 0) std::reverse(c.begin(), c.end());
    if (c.size() >= 3) contours.push_back(std::move(c));
  }
}

void Path::append(const Path& other) { contours.insert(contours.end(), other.contours.begin(), other.contours.end()); }

Bounds Path::bounds() const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Bounds b{inf, inf, -inf, -inf};
  for (const Contour& c : contours) {
    for (const Point& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  }
  return contours.empty() ? Bounds{} : b;
}

// A mirroring transform reverses all windings alike, so outline and hole still cancel and the fill
// is unchanged.
Path Path::transformed(const Affine& m) const {
  Path out = *this;
  for (Contour& c : out.contours) {
    for (Point& p : c) p = m.apply(p);
  }
  return out;
}

bool Path::finite() const {
  for (const Contour& c : contours) {
    for (const Point& p : c) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  return true;
}

Path rectPath(float x, float y, float w, float h) {
  Path p;
  p.addOutline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  return p;
}

Path roundRectPath(float x, float y, float w, float h, std::array<float, 4> radii) {
  // Radii stop at half the shorter side so that opposite corners cannot overlap: in a 40 by 10 box
  // a radius of 20 becomes 5.
  float limit = std::max(0.0f, std::min(w, h) / 2);
  for (float& r : radii) r = std::clamp(r, 0.0f, limit);
  const Point centres[4] = {{x + radii[0], y + radii[0]},
                            {x + w - radii[1], y + radii[1]},
                            {x + w - radii[2], y + h - radii[2]},
                            {x + radii[3], y + h - radii[3]}};
  Contour c;
  for (int i = 0; i < 4; ++i) {
    float from = kPi + static_cast<float>(i) * kPi / 2;
    // With no radius the arc's centre is the corner itself, so one point is enough. The order is
    // top left, top right, bottom right, bottom left, each arc starting a quarter turn after the
    // last.
    if (radii[i] <= 0) {
      c.push_back(centres[i]);
    } else {
      appendArc(c, centres[i], radii[i], radii[i], from, from + kPi / 2);
    }
  }
  Path p;
  p.addOutline(std::move(c));
  return p;
}

Path ellipsePath(Point centre, float rx, float ry) {
  Contour c;
  appendArc(c, centre, rx, ry, 0, 2 * kPi);
  c.pop_back();  // the last chord ends where the first begins
  Path p;
  p.addOutline(std::move(c));
  return p;
}

Path ringPath(Point centre, float r, float width, int dashes, float dashFill) {
  if (dashes > 0) {
    Path p;
    // Four dashes with dashFill 0.5 give a share of 90 degrees each, drawn as 0 to 45, 90 to 135
    // and so on.
    float share = 360.0f / static_cast<float>(dashes);
    for (int i = 0; i < dashes; ++i) {
      float from = share * static_cast<float>(i);
      p.append(arcPath(centre, r, width, from, from + share * dashFill, Cap::Butt));
    }
    return p;
  }
  float outer = r + width / 2, inner = r - width / 2;
  Path p = ellipsePath(centre, outer, outer);
  // A stroke wider than the ring's diameter leaves no opening: r = 3 with width 8 has inner = -1
  // and stays a full disc.
  if (inner > 0) p.addHole(ellipsePath(centre, inner, inner).contours.front());
  return p;
}

Path arcPath(Point centre, float r, float width, float fromDeg, float toDeg, Cap cap) {
  // A full turn becomes a closed ring, without caps or a seam. Passing zero dashes keeps
  // ringPath() from calling back here.
  if (std::abs(toDeg - fromDeg) >= 360.0f) return ringPath(centre, r, width, 0, 0);
  float hw = width / 2;
  float from = fromDeg * kDeg, to = toDeg * kDeg;
  if (cap == Cap::Square && r > 0) {
    // An angle of hw / r covers a length of hw along the centre line. copysign makes both ends
    // grow outwards whichever way the arc runs.
    float extend = std::copysign(hw / r, to - from);
    from -= extend;
    to += extend;
  }
  Contour c;
  appendArc(c, centre, r + hw, r + hw, from, to);
  if (r - hw > 0) {
    // The inner arc runs backwards so the outline closes without crossing itself; when the stroke
    // reaches the centre, a single point there replaces it.
    appendArc(c, centre, r - hw, r - hw, to, from);
  } else {
    c.push_back(centre);
  }
  Path p;
  p.addOutline(std::move(c));
  if (cap == Cap::Round) {
    for (float a : {from, to}) {
      p.append(ellipsePath({centre.x + r * std::cos(a), centre.y + r * std::sin(a)}, hw, hw));
    }
  }
  return p;
}

Path starPath(Point centre, int points, float outer, float inner) {
  Contour c;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top and alternates outer and inner corners; five points make ten corners, 36
    // degrees apart.
    float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
    float r = (i % 2 == 0) ? outer : inner;
    c.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  Path p;
  p.addOutline(std::move(c));
  return p;
}

namespace {

struct Segment {
  Point dir, normal;
  float length;
};

std::vector<Segment> segmentsOf(const Contour& pts, bool closed) {
  std::vector<Segment> segs;
  // An open line has one segment fewer than points; a closed one adds the segment from the last
  // point back to the first.
  size_t n = pts.size(), count = closed ? n : n - 1;
  for (size_t i = 0; i < count; ++i) {
    Point p = pts[i], q = pts[(i + 1) % n];
    float len = std::hypot(q.x - p.x, q.y - p.y);
    segs.push_back({{(q.x - p.x) / len, (q.y - p.y) / len}, normalOf(p, q), len});
  }
  return segs;
}

Point offset(Point p, Point dir, float k) { return {p.x + dir.x * k, p.y + dir.y * k}; }

// One side of a joint. The outer side gets a round arc. The inner side may join its two offset
// points directly when both segments reach past where the offset lines cross; otherwise it
// detours through the vertex, which keeps the outline's winding equal to the union of the
// segment bodies and the outer arcs.
void appendJoin(Contour& out, Point v, const Segment& a, const Segment& b, float hw, float side) {
  float cross = a.dir.x * b.dir.y - a.dir.y * b.dir.x;
  float dot = a.dir.x * b.dir.x + a.dir.y * b.dir.y;
  Point pa = offset(v, a.normal, side * hw), pb = offset(v, b.normal, side * hw);
  // A positive cross product turns towards the normal, which makes side 1 the inner side and -1
  // the outer.
  if (side * cross < 0) {
    float a0 = std::atan2(side * a.normal.y, side * a.normal.x);
    float a1 = std::atan2(side * b.normal.y, side * b.normal.x);
    // remainder() picks the shorter way round: from 170 to -170 degrees the raw difference of -340
    // becomes +20.
    appendArc(out, v, hw, hw, a0, a0 + std::remainder(a1 - a0, 2 * kPi));
    return;
  }
  float turn = std::atan2(std::abs(cross), dot);
  // The offset lines cross hw * tan(turn / 2) along each segment, so a right-angled turn with hw =
  // 4 needs both segments at least 4 long. The limit on `turn` keeps tan() away from its blow-up
  // at a half turn.
  bool direct = turn < kPi * 0.9f && hw * std::tan(turn / 2) <= std::min(a.length, b.length);
  out.push_back(pa);
  if (!direct) out.push_back(v);
  out.push_back(pb);
}

Contour offsetSide(const Contour& pts, const std::vector<Segment>& segs, float hw, bool closed, float side) {
  Contour out;
  size_t n = pts.size();
  if (!closed) out.push_back(offset(pts[0], segs[0].normal, side * hw));
  size_t first = closed ? 0 : 1, last = closed ? n : n - 1;
  for (size_t j = first; j < last; ++j) {
    // Vertex j sits between segments j - 1 and j; the modulo pairs the last segment with the first
    // at vertex 0 of a closed line.
    appendJoin(out, pts[j], segs[(j + segs.size() - 1) % segs.size()], segs[j % segs.size()], hw, side);
  }
  if (!closed) out.push_back(offset(pts[n - 1], segs.back().normal, side * hw));
  return out;
}

// Goes around `end` from the side left of `dir` to the side right of it, bulging along `dir`.
void appendCap(Contour& out, Point end, Point dir, float hw, Cap cap) {
  Point n{-dir.y, dir.x};
  if (cap == Cap::Round) {
    float a0 = std::atan2(n.y, n.x);
    // Sweeping by minus half a turn passes through `dir` on the way; plus half a turn would bulge
    // back into the stroke.
    appendArc(out, end, hw, hw, a0, a0 - kPi);
    return;
  }
  Point reach = cap == Cap::Square ? offset(end, dir, hw) : end;
  out.push_back(offset(reach, n, hw));
  out.push_back(offset(reach, n, -hw));
}

}  // namespace

Path strokePath(const Contour& points, float width, bool closed, Cap cap) {
  Path out;
  float hw = width / 2;
  Contour pts = dedupe(points, closed);
  // A line reduced to one point has no direction, so only a round cap can draw it, as a disc.
  if (pts.size() == 1) {
    if (cap == Cap::Round) out = ellipsePath(pts[0], hw, hw);
    return out;
  }
  // Two points enclose nothing, so they are stroked as an open line with caps.
  if (pts.size() < 3) closed = false;
  std::vector<Segment> segs = segmentsOf(pts, closed);
  Contour left = offsetSide(pts, segs, hw, closed, 1);
  Contour right = offsetSide(pts, segs, hw, closed, -1);
  // Both sides were built from first point to last. Reversing one lets an open outline go up the
  // left side and back down the right, and gives a closed stroke's two contours opposite windings,
  // which keeps its middle empty.
  std::reverse(right.begin(), right.end());
  if (closed) {
    out.addChain({std::move(left), std::move(right)});
    return out;
  }
  Contour outline = std::move(left);
  appendCap(outline, pts.back(), segs.back().dir, hw, cap);
  outline.insert(outline.end(), right.begin(), right.end());
  // The start cap faces backwards, so its direction is negated; it then begins on the right side,
  // where the outline has just arrived.
  appendCap(outline, pts.front(), {-segs.front().dir.x, -segs.front().dir.y}, hw, cap);
  out.addOutline(std::move(outline));
  return out;
}

Path dotsPath(Bounds area, int count, float rMin, float rMax, unsigned seed) {
  Rng rng{seed * 2654435761u + 0x9e3779b9u};
  if (rng.state == 0) rng.state = 1;
  Path p;
  for (int i = 0; i < count; ++i) {
    // Three draws per dot, in a fixed order, so a larger count adds dots without moving the
    // earlier ones.
    float x = area.x0 + rng.next() * area.width();
    float y = area.y0 + rng.next() * area.height();
    float u = rng.next();
    // Squaring u favours small dots: with radii from 1 to 5, u = 0.5 gives 2 rather than 3.
    p.append(ellipsePath({x, y}, rMin + (rMax - rMin) * u * u, rMin + (rMax - rMin) * u * u));
  }
  return p;
}

// `corners` needs an entry for each point. Fewer than three points come back unchanged, as there
// is nothing to bend.
Contour smoothCurve(const Contour& points, const std::vector<bool>& corners, bool closed) {
  const int n = static_cast<int>(points.size());
  if (n < 3) return points;
  auto at = [&](int i) {
    if (closed) return points[static_cast<size_t>((i % n + n) % n)];
    return points[static_cast<size_t>(std::clamp(i, 0, n - 1))];
  };
  auto corner = [&](int i) { return corners[static_cast<size_t>((i % n + n) % n)]; };
  Contour out;
  int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    Point p1 = at(i), p2 = at(i + 1);
    // At a corner the outer neighbour is replaced by the corner itself, so the curve on one side
    // ignores the other and a sharp angle remains.
    Point p0 = corner(i) ? p1 : at(i - 1);
    Point p3 = corner(i + 1) ? p2 : at(i + 2);
    float len = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // Steps are about 3 units long: a span of 10 gets 4. The clamp gives coinciding points one
    // step and caps long spans at 64.
    int steps = std::clamp(static_cast<int>(std::ceil(len / 3.0f)), 1, 64);
    // Each span leaves out its end, which the next span adds as its start; only an open curve
    // needs its last point added afterwards.
    for (int s = 0; s < steps; ++s) {
      out.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(s) / static_cast<float>(steps)));
    }
  }
  if (!closed) out.push_back(points.back());
  return out;
}

}  // namespace dl::raster
