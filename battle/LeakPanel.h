#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace dl {
class Image;
class Text;
}  // namespace dl
struct LeakReport;

// The short panel after a phase that let units through: which kinds, where the last gun lost them,
// and on a strip per route the stretches no gun covers. It never pauses or changes the battle; a
// tap on its close button puts it away, and the settings can keep it off.
class LeakPanel : public dl::BehaviourOf<LeakPanel> {
 public:
  static constexpr const char* kKind = "LeakPanel";
  static constexpr int kGapsPerStrip = 4, kMarksPerStrip = 3;

  dl::GameObject* panel = nullptr;
  dl::Text* title = nullptr;
  std::vector<dl::Text*> lines;
  std::vector<dl::GameObject*> strips;  // the ground route's, then the air route's
  std::vector<dl::Image*> gaps;         // kGapsPerStrip a strip
  std::vector<dl::Image*> marks;        // kMarksPerStrip a strip
  float stripWidth = 250;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void show(const LeakReport& r);
  void closeLeaks();

  static void registerOps();

 private:
  void showStrip(size_t s, bool air, const LeakReport& r);
  // Moves the panel to the first of its spots where it covers no pad, no pad site and no
  // control: the authored spot first.
  void place();
  int coversNeeded();

  int seen_ = 0;
  dl::Vec2 home_;
  bool homeKnown_ = false;
};
