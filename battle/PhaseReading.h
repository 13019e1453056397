#pragma once
#include <string>
#include <vector>

// What a phase description on the battle screen says: "NEXT : 10 JEEP(shielded) UNITS 5 TANK UNITS
// and more". The built-in player plans its guns from it, as a player reads it.
struct PhaseReading {
  struct Group {
    int count = 0;
    std::string kind;  // the unit's display name, as the label shows it
    bool shielded = false;
  };
  std::vector<Group> groups;
  bool more = false;  // "and more": entries the text leaves out

  static PhaseReading parse(const std::string& text);
};
