/*
 * Turns a path into a window of per-pixel coverage and can then soften that window with a blur.
 * The constructor sizes the window and calls fill(), which takes sorted edge hits from
 * crossingsByLine(), walks each sample line with a winding count and passes the covered spans to a
 * RowAccumulator, flushed once per pixel row. blur() later rewrites the same cov_ array in place
 * with box passes along rows and columns. Everything past the constructor's sizing works in window
 * coordinates, so x0_ and y0_ are taken off first.
 */
#include "platform/render/RasterMask.h"

#include <algorithm>
#include <cmath>

namespace dl::raster {

namespace {

constexpr int kSub = 16;  // sub-scanlines per pixel row
// Both the spacing of sample lines and the share each one adds: a pixel covered on all 16 lines
// sums to exactly 1.
constexpr float kWeight = 1.0f / kSub;

// One edge meeting one sample line. `line` counts from the window's top, and `dir` is +1 for an
// edge running towards larger y, -1 for the other way.
struct Crossing {
  int line;
  float x;
  int dir;
};

// Compares before casting, because converting a float outside int's range is undefined behaviour.
int clampToInt(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;  // also catches NaN
  if (v > static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

// Span coverage of one pixel row: partial pixels go to `direct`, runs of full pixels are kept
// as a difference array so a span costs the same whatever its length.
class RowAccumulator {
 public:
  explicit RowAccumulator(int width) : w_(width), direct_(width + 1, 0), delta_(width + 2, 0) {}

  void addSpan(float xa, float xb) {
    xa = std::clamp(xa, 0.0f, static_cast<float>(w_));
    xb = std::clamp(xb, 0.0f, static_cast<float>(w_));
    if (xb <= xa) return;
    int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    // Example: a span from 2.25 to 5.5 gives pixel 2 a share of 0.75 and pixel 5 a share of 0.5
    // directly, while delta_[3] and delta_[5] switch full cover on and off for pixels 3 and 4.
    if (ia == ib) {
      direct_[ia] += (xb - xa) * kWeight;
    } else {
      direct_[ia] += (static_cast<float>(ia + 1) - xa) * kWeight;
      delta_[ia + 1] += kWeight;
      delta_[ib] -= kWeight;
      // A span that ends at the right edge has ib == w_, where there is no pixel to take a partial
      // share.
      if (ib < w_) direct_[ib] += (xb - static_cast<float>(ib)) * kWeight;
    }
    lo_ = std::min(lo_, ia);
    hi_ = std::max(hi_, std::min(ib, w_ - 1));
  }

  // Writes and clears only the touched range lo_..hi_, so one accumulator serves all rows and
  // untouched pixels keep the zero that cov_ was filled with.
  void flushInto(float* row) {
    float run = 0;
    for (int i = lo_; i <= hi_; ++i) {
      run += delta_[i];
      row[i] = std::clamp(direct_[i] + run, 0.0f, 1.0f);
      direct_[i] = 0;
      delta_[i] = 0;
    }
    // A span reaching the right edge leaves its closing step at delta_[w_], just past the loop;
    // left there, it would leak into a later row.
    if (hi_ >= 0) delta_[hi_ + 1] = 0;
    lo_ = w_;
    hi_ = -1;
  }

 private:
  int w_;
  std::vector<float> direct_, delta_;
  int lo_ = w_, hi_ = -1;
};

// Where each edge meets each sample line, grouped by line (a counting sort) and ordered by x
// within the line; (ox, oy) is the window's canvas position.
std::vector<Crossing> crossingsByLine(const Path& path, float ox, float oy, int lines) {
  std::vector<Crossing> raw;
  for (const Contour& c : path.contours) {
    for (size_t i = 0, n = c.size(); i < n; ++i) {
      Point p{c[i].x - ox, c[i].y - oy};
      Point q{c[(i + 1) % n].x - ox, c[(i + 1) % n].y - oy};
      // A horizontal edge crosses no sample line and would make the slope divide by zero.
      if (p.y == q.y) continue;
      int dir = q.y > p.y ? 1 : -1;
      float ya = std::min(p.y, q.y), yb = std::max(p.y, q.y);
      // Sample lines sit at (k + 0.5) / kSub; an edge owns those in [ya, yb).
      int k0 = clampToInt(std::ceil(ya * kSub - 0.5f), 0, lines);
      int k1 = clampToInt(std::ceil(yb * kSub - 0.5f), 0, lines);
      float slope = (q.x - p.x) / (q.y - p.y);
      for (int k = k0; k < k1; ++k) {
        float sy = (static_cast<float>(k) + 0.5f) * kWeight;
        raw.push_back({k, p.x + (sy - p.y) * slope, dir});
      }
    }
  }
  std::vector<int> start(static_cast<size_t>(lines) + 1, 0);
  for (const Crossing& cr : raw) ++start[static_cast<size_t>(cr.line) + 1];
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<Crossing> sorted(raw.size());
  // A separate write cursor per line, since `start` must stay intact for the sort below.
  std::vector<int> next(start.begin(), start.end() - 1);
  for (const Crossing& cr : raw) sorted[static_cast<size_t>(next[static_cast<size_t>(cr.line)]++)] = cr;
  for (int k = 0; k < lines; ++k) {
    // Lines hold a handful of crossings: insertion sort beats std::sort's set-up there.
    for (int i = start[static_cast<size_t>(k)] + 1; i < start[static_cast<size_t>(k) + 1]; ++i) {
      Crossing cr = sorted[static_cast<size_t>(i)];
      int j = i - 1;
      for (; j >= start[static_cast<size_t>(k)] && sorted[static_cast<size_t>(j)].x > cr.x; --j) {
        sorted[static_cast<size_t>(j) + 1] = sorted[static_cast<size_t>(j)];
      }
      sorted[static_cast<size_t>(j) + 1] = cr;
    }
  }
  return sorted;
}

// Three box passes approximate a Gaussian; widths after the usual "boxes for gauss" rule.
std::vector<int> boxRadiiFor(float sigma) {
  const int n = 3;
  // Sigma 2 gives ideal = 4.12, widths 3 and 5, and mIdeal = 1.5, so m = 2 and the radii are 1, 1,
  // 2. Widths are kept odd so that a box centres on its pixel.
  float ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  int wu = wl + 2;
  float mIdeal = (12 * sigma * sigma - n * wl * wl - 4.0f * n * wl - 3.0f * n) / (-4.0f * wl - 4);
  int m = static_cast<int>(std::round(mIdeal));
  std::vector<int> radii;
  radii.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) radii.push_back(((i < m ? wl : wu) - 1) / 2);
  return radii;
}

}  // namespace

RasterMask::RasterMask(const Path& path, int canvasW, int canvasH, int pad) {
  Bounds b = path.bounds();
  if (b.empty()) return;
  const float fp = static_cast<float>(pad);
  // A path spanning x 10.2 to 20.7 with pad 4 gets columns 6 to 24. Both ends are clamped to the
  // same range, so a path wholly outside it collapses to zero width and cov_ stays unallocated.
  x0_ = clampToInt(std::floor(b.x0) - fp, -pad, canvasW + pad);
  y0_ = clampToInt(std::floor(b.y0) - fp, -pad, canvasH + pad);
  int x1 = clampToInt(std::ceil(b.x1) + fp, -pad, canvasW + pad);
  int y1 = clampToInt(std::ceil(b.y1) + fp, -pad, canvasH + pad);
  w_ = std::max(0, x1 - x0_);
  h_ = std::max(0, y1 - y0_);
  if (empty()) return;
  cov_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0.0f);
  fill(path);
}

float RasterMask::at(int x, int y) const {
  x -= x0_;
  y -= y0_;
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return cov_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void RasterMask::fill(const Path& path) {
  const int lines = h_ * kSub;
  std::vector<Crossing> xs = crossingsByLine(path, static_cast<float>(x0_), static_cast<float>(y0_), lines);
  RowAccumulator acc(w_);
  // Visits only lines that have crossings. Non-zero winding decides the inside: directions 1, 1,
  // -1, -1 give one span from the first crossing to the fourth, so overlapping contours are not
  // counted twice.
  for (size_t i = 0; i < xs.size();) {
    const int line = xs[i].line;
    int winding = 0;
    float spanStart = 0;
    for (; i < xs.size() && xs[i].line == line; ++i) {
      int before = winding;
      winding += xs[i].dir;
      if (before == 0 && winding != 0) spanStart = xs[i].x;
      if (before != 0 && winding == 0) acc.addSpan(spanStart, xs[i].x);
    }
    bool rowDone = i == xs.size() || xs[i].line / kSub != line / kSub;
    if (rowDone) acc.flushInto(&cov_[static_cast<size_t>(line / kSub) * static_cast<size_t>(w_)]);
  }
}

void RasterMask::blur(float sigma) {
  if (empty() || sigma < 0.3f) return;
  for (int radius : boxRadiiFor(sigma)) {
    // A box of radius 0 changes nothing; sigma 0.6 gives radii 0, 0, 1, so only the last does any
    // work.
    if (radius <= 0) continue;
    boxBlurRows(radius);
    boxBlurColumns(radius);
  }
}

// Slides a running sum along each row. Pixels outside the window count as zero while the divisor
// stays the full box width, so cover fades out at the window's edge.
void RasterMask::boxBlurRows(int radius) {
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  std::vector<float> src(static_cast<size_t>(w_));
  for (int y = 0; y < h_; ++y) {
    float* row = &cov_[static_cast<size_t>(y) * static_cast<size_t>(w_)];
    // The row is overwritten while its old values are still due to leave the sum, hence the copy.
    std::copy(row, row + w_, src.begin());
    float sum = 0;
    for (int j = 0; j <= radius && j < w_; ++j) sum += src[static_cast<size_t>(j)];
    for (int x = 0; x < w_; ++x) {
      // Repeated adding and subtracting can leave a tiny negative remainder, which is cut to zero.
      row[x] = std::max(0.0f, sum * inv);
      const int enters = x + radius + 1, leaves = x - radius;
      if (enters < w_) sum += src[static_cast<size_t>(enters)];
      if (leaves >= 0) sum -= src[static_cast<size_t>(leaves)];
    }
  }
}

// The same sliding box, with one sum per column, so memory is read row by row instead of jumping
// down each column.
void RasterMask::boxBlurColumns(int radius) {
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  const std::vector<float> src = cov_;
  const size_t w = static_cast<size_t>(w_);
  std::vector<float> sums(w, 0.0f);
  for (int j = 0; j <= radius && j < h_; ++j) {
    for (size_t x = 0; x < w; ++x) sums[x] += src[static_cast<size_t>(j) * w + x];
  }
  for (int y = 0; y < h_; ++y) {
    float* out = &cov_[static_cast<size_t>(y) * w];
    const float* add = y + radius + 1 < h_ ? &src[static_cast<size_t>(y + radius + 1) * w] : nullptr;
    const float* sub = y - radius >= 0 ? &src[static_cast<size_t>(y - radius) * w] : nullptr;
    for (size_t x = 0; x < w; ++x) {
      out[x] = std::max(0.0f, sums[x] * inv);
      if (add) sums[x] += add[x];
      if (sub) sums[x] -= sub[x];
    }
  }
}

}  // namespace dl::raster
