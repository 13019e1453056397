#pragma once
#include <cstddef>
#include <vector>

#include "platform/render/RasterPath.h"

namespace dl::raster {

// Per-pixel coverage (0..1) of one path over a window of the canvas. Each pixel row is sampled
// on 16 sub-scanlines with exact horizontal span coverage, which keeps near-vertical and
// near-horizontal edges smooth at a fraction of the cost of full supersampling.
class RasterMask {
 public:
  // The window covers the path's bounds grown by `pad` (room for a blur to spread into),
  // clipped to the canvas grown by the same pad.
  RasterMask(const Path& path, int canvasW, int canvasH, int pad);

  void blur(float sigma);

  int left() const { return x0_; }
  int top() const { return y0_; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ <= 0 || h_ <= 0; }
  // Canvas coordinates; zero outside the window.
  float at(int x, int y) const;
  // Row y (canvas coordinates, inside the window), indexed from left().
  const float* row(int y) const { return &cov_[static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(w_)]; }

 private:
  void fill(const Path& path);
  void boxBlurRows(int radius);
  void boxBlurColumns(int radius);

  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
  std::vector<float> cov_;
};

}  // namespace dl::raster
