#pragma once

namespace dl {
class Scene;
}

// The player's display choices, the UI scale and the palette, laid onto every scene as it comes
// up and onto the current one when they change.
class DisplaySettings {
 public:
  static constexpr int kScales[] = {100, 125, 150};

  static void applyTo(dl::Scene& scene);
  // Once per process: every scene gets the choices at the end of its first frame.
  static void install();
};
