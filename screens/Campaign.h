#pragma once
#include <functional>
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
};

std::function<void()> makeCampaign(dl::Engine& e, const CampaignOptions& o);
