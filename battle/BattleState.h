#pragma once
#include <string>
#include <utility>
#include <vector>

#include "battle/MDetails.h"
#include "platform/core/GameObject.h"

class Gun;

// The plain state of one battle, apart from its scene: GP, lives, the phases and the spawn queue,
// the built guns and the builder on the jobs. The battle's session is one, under the names the
// scene data and reports use; a test can make one on its own.
struct BattleState {
  struct QueueEntry {
    std::string name;  // the spawner to call
    int due = 0;       // spawn-clock ticks since the phase start
  };

  // The mission's phases and the one shown or running (0-based).
  std::vector<MDetails> ml;
  int level = 0;
  // The running phase's spawn queue, the next entry due and the spawn clock.
  std::vector<QueueEntry> cq;
  int cinq = 0;
  int q_sec = 0;

  int life = 10;
  int gp = 0;  // the battle's GP; charged and credited through the Economy over it

  // Built guns by site name, in the order they were built (the support actions visit them so).
  std::vector<std::pair<std::string, dl::Handle<Gun>>> at_guns;
  // The builder on the jobs (1 Sam .. 4 Mord) and whether Sam is on one.
  int sbuilder = 1;
  bool working = false;

  // The gun built on a site, or null.
  Gun* gunAt(const std::string& site) const;
  // Records a gun built on a site, replacing any that stood there, and forgets a sold one.
  void placeGun(const std::string& site, Gun* g);
  void forgetGun(const std::string& site);
};
