/*
 * Turns the command line into a CliOptions and supplies the help text. The parser walks the
 * arguments once, left to right, and stops at the first bad one with a message in error; options
 * read before that stay in the struct. Checks that involve several flags wait until the walk is
 * over, so the order of flags does not matter to them.
 */
#include "platform/host/Cli.h"

#include <charconv>
#include <cstring>

namespace dl {

namespace {
template <class T>
bool number(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "12x" parses as 12 but stops at the x and is refused. Too
  // large a number sets ec, so 4294967296 fails for the 32-bit seed, as does "-1".
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// The text of players is spliced in unchanged after --bot. Ranges and defaults are typed out here
// by hand, so a change in parseCli or CliOptions must be repeated in this text.
std::string cliUsage(const std::string& players) {
  return "usage: dustline [options]\n"
         "  --headless        run without a window or sound device (1/60 s per frame)\n"
         "  --windowed        start in a window (default: as the game was left)\n"
         "  --fullscreen      start fullscreen (F11 or Alt+Enter toggles)\n"
         "  --data-dir DIR    keep the save and settings in DIR\n"
         "  --seed N          seed the random source (default 1)\n"
         "  --scene N         start in scene N (0-10) instead of the login scene\n"
         "  --script FILE     run automation commands from FILE ('-' for standard input)\n"
         "  --bot NAME        let a built-in player play the battles: " +
         players +
         "\n"
         "  --record FILE     write the seed, the starting save and every input to FILE\n"
         "  --replay FILE     play a recorded run again, offline, and check it ends the same\n"
         "  --verbose         copy every log line to standard error, not only warnings, and log every unit\n"
         "  --cloud URL       use the cloud server at URL (http:// or https://)\n"
         "  --offline         no cloud server: sign-in, cloud save and the games service stay off\n"
         "  --campaign        with --bot: play the campaign from the save, shopping between battles\n"
         "  --campaign-battles N  stop the campaign after N battles (default 150)\n"
         "  --report FILE     write the campaign's battles as JSON lines to FILE\n"
         "  --frame-times FILE  write every frame's wall time (tick and drawing) to FILE\n"
         "  --help, -h        show this help\n";
}

bool parseCli(int argc, const char* const* argv, CliOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An empty value is never meant: "--script ''" would otherwise run the game with no script.
    auto value = [&](std::string& out) {
      // The count is tested first, so the argument after the last one is never looked into.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "dustline: " + a + " needs a value";
        return false;
      }
      // Stepping i here keeps the loop from reading the value as a flag of its own. Whatever comes
      // next is taken, even if it starts with dashes.
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad flag further along still fails.
      o.help = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--windowed" || a == "--fullscreen") {
      // When both are given, the later one wins.
      o.fullscreen = a == "--fullscreen";
      o.windowModeGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!number(v, o.seed)) {
        error = "dustline: bad --seed value '" + v + "' (want a whole number 0-4294967295)";
        return false;
      }
      // The default seed is 1, so the value alone could not tell "--seed 1" from no flag; the
      // replay check below needs to know.
      o.seedGiven = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      // Keeping negatives out lets -1 go on meaning "not given", which the replay check and runApp
      // test with scene >= 0.
      if (!number(v, o.scene) || o.scene < 0 || o.scene > 10) {
        error = "dustline: bad --scene value '" + v + "' (want 0-10)";
        return false;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--bot") {
      if (!value(o.bot)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--cloud") {
      if (!value(o.cloud)) return false;
      if (o.cloud.rfind("http://", 0) != 0 && o.cloud.rfind("https://", 0) != 0) {
        error = "dustline: bad --cloud value '" + o.cloud + "' (want an http:// or https:// address)";
        return false;
      }
    } else if (a == "--campaign") {
      o.campaign = true;
    } else if (a == "--campaign-battles") {
      if (!value(v)) return false;
      if (!number(v, o.campaignBattles) || o.campaignBattles < 1) {
        error = "dustline: bad --campaign-battles value '" + v + "' (want a whole number 1 or more)";
        return false;
      }
    } else if (a == "--report") {
      if (!value(o.report)) return false;
    } else if (a == "--frame-times") {
      if (!value(o.frameTimes)) return false;
    } else {
      error = "dustline: unknown flag '" + a + "' (see --help)";
      return false;
    }
  }
  if (o.campaign && o.bot.empty()) {
    error = "dustline: --campaign needs --bot NAME";
    return false;
  }
  // A replay brings its own seed, first scene and inputs; anything else giving them would differ.
  if (!o.replay.empty() && (!o.record.empty() || !o.script.empty() || !o.bot.empty() || o.seedGiven || o.scene >= 0)) {
    error =
        "dustline: --replay takes its seed, scene and inputs from the file (no --record, --script, --bot, --seed or "
        "--scene)";
    return false;
  }
  return true;
}

}  // namespace dl
