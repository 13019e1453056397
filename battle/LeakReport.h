#pragma once
#include <string>
#include <vector>

// What got through in one phase: the kinds, where on their route the last gun lost them, and the
// stretches of the routes that no gun covers as the phase ends. Places on a route are whole
// percents of its length from the start.
struct LeakReport {
  struct Through {
    std::string kind;
    bool air = false;
    int count = 0;
    int lostAt = -1;  // where a gun last had one in range (the furthest of them); -1: no gun ever did
  };
  struct Stretch {
    bool air = false;
    int from = 0, to = 0;
  };

  int phase = 0;  // the phase it tells of, from 1; 0 until a phase has ended
  std::vector<Through> through;
  std::vector<Stretch> uncovered;

  int count() const;
  // One JSON object, the same for the automation interface and the battle report.
  std::string toJson() const;
  // The panel's lines, one a kind: "2 RAIDER - the last gun lost them at 64%".
  std::vector<std::string> lines() const;
};
