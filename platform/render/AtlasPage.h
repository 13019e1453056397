#pragma once
#include <vector>

#include "platform/render/Raster.h"

namespace dl {

// Places pictures on one large page in shelves. Each picture gets a border of `pad` pixels copied
// from its own edge, so filtering at its edge never reads a neighbour.
class AtlasPage {
 public:
  AtlasPage(int width, int height, int pad);
  // The top left of the picture itself (inside its border), or false when the page is full.
  bool place(int w, int h, int& x, int& y);
  int width() const { return w_; }
  int height() const { return h_; }
  int pad() const { return pad_; }
  // The picture with its border, as it goes onto the page at (x - pad, y - pad).
  static RgbaImage bordered(const RgbaImage& img, int pad);

 private:
  struct Shelf {
    int y, h, x;
  };
  int w_, h_, pad_;
  int top_ = 0;  // where the next shelf opens
  std::vector<Shelf> shelves_;
};

}  // namespace dl
