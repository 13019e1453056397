#pragma once
#include "platform/render/Raster.h"

namespace dl {

// Blurs the image in place: `passes` rounds of a horizontal then a vertical box of 2*radius+1
// pixels (radius 1 to 127), edges extended, each mean rounded to the nearest level. Repeated
// boxes approach a Gaussian at the cost of one running sum per row and column, whatever the
// radius. A picture with transparent pixels is blurred premultiplied by alpha, so the colour of
// its empty surround does not bleed into its edges.
void boxBlur(RgbaImage& img, int radius, int passes);

// The same without vector instructions, as on a machine that lacks them; it gives the same bytes.
void boxBlurPortable(RgbaImage& img, int radius, int passes);

}  // namespace dl
