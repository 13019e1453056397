#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace dl {

class GameObject;
class Scene;

// A box in canvas pixels (y up, origin at the picture's centre).
struct UiBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void add(Vec2 p);
  void add(const UiBox& b);
  bool overlaps(const UiBox& b) const;
  UiBox zoomed(Vec2 pivot, Vec2 k) const;
};

// Enlarges the canvases of a scene for readability. Each piece of a canvas (a direct child) grows
// about the edge or corner of the picture it sits against, so it keeps its place; a piece grows
// less when more would push it out of the picture or onto a neighbour it stood clear of, be that
// another piece or something on the map that catches taps. Strips
// as wide as the picture grow only in height, to stay behind what sits on them; full-picture
// backdrops stay as they are.
class UiScale {
 public:
  static constexpr float kMin = 1.0f, kMax = 1.5f;

  // Sets every piece's zoom for `factor` (1 = as authored); may be called again at any time. The
  // world objects of the scene that catch taps count as neighbours no piece may newly cover.
  static void apply(Scene& scene, float factor);
  // The factor last applied in the running engine: the UI size its next scenes will most likely be
  // shown at; kMin before any.
  static float factor();
  // `tapSpots`: canvas boxes a piece must not newly cover.
  static void applyToCanvas(GameObject& canvas, float factor, const std::vector<UiBox>& tapSpots = {});

  // What a piece can cover: its subtree (hidden parts too) at rest and in each of its animator's
  // poses, leaving out full-picture backdrops and poses wholly outside the picture. Zoom ignored.
  static UiBox reach(GameObject& piece);
  // The point a piece grows about: the picture edge or corner nearest its box, or the centre.
  static Vec2 anchorOf(const UiBox& b);

 private:
  struct Applied {
    float factor = kMin;
  };
};

}  // namespace dl
