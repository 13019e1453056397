/*
 * Picks which unit a gun fires at. The list comes furthest along the route first, so FIRST and
 * LAST take its ends and only the other modes compare values.
 */
#include "units/Targeting.h"

#include <cstddef>

const char* Targeting::name(Mode m) {
  switch (m) {
    case Mode::First: return "FIRST";
    case Mode::Last: return "LAST";
    case Mode::Strongest: return "STRONGEST";
    case Mode::Closest: return "CLOSEST";
  }
  return "FIRST";
}

Targeting::Mode Targeting::next(Mode m) {
  switch (m) {
    case Mode::First: return Mode::Last;
    case Mode::Last: return Mode::Strongest;
    case Mode::Strongest: return Mode::Closest;
    case Mode::Closest: return Mode::First;
  }
  return Mode::First;
}

int Targeting::choose(Mode m, const std::vector<Candidate>& inReach) {
  if (inReach.empty()) return -1;
  if (m == Mode::First) return 0;
  if (m == Mode::Last) return static_cast<int>(inReach.size()) - 1;
  int best = 0;
  for (int i = 1; i < static_cast<int>(inReach.size()); ++i) {
    const Candidate &c = inReach[static_cast<std::size_t>(i)], &b = inReach[static_cast<std::size_t>(best)];
    // Strict comparisons keep the earlier unit on a tie: healths 5, 9, 9 give index 1.
    if (m == Mode::Strongest ? c.health > b.health : c.distance < b.distance) best = i;
  }
  return best;
}
