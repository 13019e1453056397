#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace dl {
class Engine;
class GameObject;
}  // namespace dl

// Where the option ring of a gun opens. The site asks for a side (above or below it); the ring
// keeps that side while every option lies whole on screen and clear of the canvas controls, and
// takes the other side otherwise. It slides sideways to stay inside the screen's edges.
class RingPlacement {
 public:
  // An upright box in world units.
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box moved(dl::Vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool within(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  };
  struct Spot {
    dl::Vec2 at;               // the ring's centre
    bool coversPanel = false;  // only a place over the coin panel would do: the panel must go
  };

  Box view;                   // what the camera shows
  std::vector<Box> options;   // each option around the ring's centre, at the ring's rest scale
  std::vector<Box> controls;  // canvas objects that stop taps
  std::vector<Box> panels;    // the coin panel, which comes and goes: kept clear of when possible

  // `side` is +1 (above the site) or -1 (below).
  Spot place(dl::Vec2 site, int side) const;

  // The ring's options and what the canvas shows now; `panel` is the coin panel, or null.
  static RingPlacement measure(dl::Engine& e, const dl::GameObject& ring, const dl::GameObject* panel);

 private:
  dl::Vec2 slid(dl::Vec2 centre) const;
  bool clear(dl::Vec2 centre, const std::vector<Box>& of) const;
};
