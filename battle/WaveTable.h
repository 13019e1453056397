#pragma once
#include <string>
#include <vector>

namespace dl {

// One entry of a phase: enemy kind index (0..9: E1..E6 = 0..5, FE1..FE4 = 6..9), count, gap
// between two units in spawn delays, shield value (non-zero: the units come shielded).
struct WaveEntry {
  int kind;
  int count;
  int gap;
  int power;
};

// Entries are released in order. shielded tells whether the phase carries a shield array at all;
// air only switches the air route preview, each unit's route comes from its kind.
struct WavePhase {
  std::vector<WaveEntry> entries;
  bool shielded;
  bool air;
};

// The fixed phase lists of every mission and of the menu demo battle.
class WaveTable {
 public:
  static constexpr int kKinds = 10;

  // Mission 0 is the menu demo battle (any act); 1..12 need act 1, 13..24 need act 2;
  // any other pair gives an empty list. Never throws: what problems() names is left out.
  static std::vector<WavePhase> phases(int mission, int act);
  // "E1".."E6", "FE1".."FE4"; "" for an index outside 0..9.
  static const char* kindLabel(int kind);
  // Reads phases as the table writes them. An entry that cannot be read (an unknown kind, a bad
  // number) is left out, and so is a phase left with nothing; each is one line in problems.
  static std::vector<WavePhase> read(const std::vector<const char*>& text, std::vector<std::string>* problems);
  // Every line read() finds in the whole table, "mission 13: unknown kind ...", checked at start.
  static std::vector<std::string> problems();
  // Sum of all counts of phases(mission, act).
  static int unitCount(int mission, int act);
};

}  // namespace dl
