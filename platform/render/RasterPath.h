#pragma once
#include <array>
#include <vector>

// Geometry for the sprite rasterizer: every shape is flattened into closed contours that the
// coverage mask fills with the non-zero rule. Outlines are wound one way and holes the other, so
// a path made of several shapes fills as their union.
namespace dl::raster {

struct Point {
  float x = 0, y = 0;
};
using Contour = std::vector<Point>;

struct Bounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine then(const Affine& next) const;  // this first, then next
  Affine inverse() const;
  static Affine translate(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotateDegrees(float degrees);
};

enum class Cap { Butt, Round, Square };

struct Path {
  std::vector<Contour> contours;

  void addOutline(Contour c) { add(std::move(c), false); }
  void addHole(Contour c) { add(std::move(c), true); }
  // Contours that only fill right together (a stroke's two sides): turned as one so their
  // summed winding is positive.
  void addChain(std::vector<Contour> chain);
  void append(const Path& other);
  Bounds bounds() const;
  Path transformed(const Affine& m) const;
  bool finite() const;

 private:
  void add(Contour c, bool hole);
};

Path rectPath(float x, float y, float w, float h);
// Corner radii clockwise from top-left; each is clamped to half the shorter side.
Path roundRectPath(float x, float y, float w, float h, std::array<float, 4> radii);
Path ellipsePath(Point centre, float rx, float ry);
// A band of the given width centred on radius r; `dashes` > 0 cuts it into that many arcs,
// each covering `dashFill` of its share of the turn.
Path ringPath(Point centre, float r, float width, int dashes, float dashFill);
Path arcPath(Point centre, float r, float width, float fromDeg, float toDeg, Cap cap);
Path starPath(Point centre, int points, float outer, float inner);
Path strokePath(const Contour& points, float width, bool closed, Cap cap);
// Seeded scatter of discs inside a box, for stars, specks and dust.
Path dotsPath(Bounds area, int count, float rMin, float rMax, unsigned seed);

// Catmull-Rom through the points; points flagged in `corners` stay sharp.
Contour smoothCurve(const Contour& points, const std::vector<bool>& corners, bool closed);

}  // namespace dl::raster
