#pragma once
#include <cstdint>
#include <string>

namespace dl {

struct CliOptions {
  bool headless = false;
  bool fullscreen = false;
  bool windowModeGiven = false;  // --windowed or --fullscreen: overrides the saved window state
  std::string dataDir;
  std::string script;  // "-" reads standard input
  uint32_t seed = 1;
  bool seedGiven = false;
  int scene = -1;
  bool help = false;
  bool verbose = false;   // every log line on standard error, not only warnings and errors
  std::string bot;        // a built-in player that plays battles; the game checks the name
  std::string record;     // write the run's seed, starting save and inputs here
  std::string replay;     // play a recorded run again instead of taking inputs
  bool offline = false;   // no cloud server at all
  std::string cloud;      // the cloud server's address; "" leaves it to the setting cloud_url
  bool campaign = false;  // the built-in player plays a whole campaign, shopping between battles
  int campaignBattles = 150;
  std::string report;      // the campaign's JSON lines
  std::string frameTimes;  // every frame's wall time, a line a frame
};

// Parses the command line. Returns false with a one-line message on an unknown flag or a bad value.
bool parseCli(int argc, const char* const* argv, CliOptions& out, std::string& error);
// The flags, one a line; `players` names the built-in players --bot takes ("basic, strong").
std::string cliUsage(const std::string& players);

}  // namespace dl
