#pragma once
#include <functional>
#include <set>
#include <string>

namespace dl {
class Engine;
}

// A campaign run: from the save it finds, a built-in player plays the next open mission (or, after
// a loss, replays the won mission that pays best), shops between battles through the market and
// upgrade screens, and stops when all 24 missions hold three stars or after a number of battles.
// One JSON line per battle goes to the report file and a line to standard output; a summary line
// ends both.
struct CampaignOptions {
  int battles = 150;
  std::string report;  // "" writes no file
  // The player's name: "weak" shops by the result box's advice, one purchase between battles.
  std::string bot;
};

// The mission to play next: the next open one, or after a battle that did not open it, the won
// one that pays best. A won mission whose last replay was lost (`replayLost`) is passed over: the
// same save on the same seed would lose it the same way, and the run would earn nothing more.
// Past the day act without the air gun, the night stays shut, so a won day mission is replayed.
int campaignMission(bool lostLast, const std::set<int>& replayLost);

std::function<void()> makeCampaign(dl::Engine& e, const CampaignOptions& o);
