#pragma once
#include <vector>

// Which of the units in a gun's reach it fires at. FIRST, the furthest along its route, is what
// every gun does unless the player turns its ring's targeting control.
class Targeting {
 public:
  enum class Mode { First, Last, Strongest, Closest };
  // A unit in reach, as the search meets them: furthest along the route first.
  struct Candidate {
    float health = 0;
    float distance = 0;
  };

  static const char* name(Mode m);  // "FIRST", "LAST", "STRONGEST", "CLOSEST"
  static Mode next(Mode m);         // the mode one tap on the control turns to, round again
  // The index of the unit to fire at, -1 when none is in reach. Ties go to the one met first.
  static int choose(Mode m, const std::vector<Candidate>& inReach);
};
