/*
 * Turns the command line into a LoadOptions, or into one error line that names the offending
 * argument. parse walks the arguments once, and its value helper takes the following argument as
 * text for number, counts, cpuList or mixNamed to check. Each of those refuses the whole text if
 * part of it is bad. An option given twice keeps its last value.
 */
#include "tools/bench/cloudload/LoadOptions.h"

#include <charconv>

namespace {

// The whole text must be one decimal number inside the range. from_chars stops at the first
// character it cannot use, so "8x" leaves end before last and is refused, as are "+8" and " 8".
bool number(const std::string& text, int& out, int low, int high) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, out);
  return ec == std::errc() && end == last && !text.empty() && out >= low && out <= high;
}

// "1,4,8": each between 1 and 64.
bool counts(const std::string& text, std::vector<int>& out) {
  // Clearing first makes the given list replace the default {1} instead of adding to it.
  out.clear();
  std::size_t start = 0;
  // The <= lets an empty last item be seen: for "1," start reaches 2, the size, and number refuses
  // the empty text. For "1,4" the last comma is taken as 3, start becomes 4 and the loop ends.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    int n = 0;
    if (!number(text.substr(start, comma - start), n, 1, 64)) return false;
    out.push_back(n);
    start = comma + 1;
  }
  return !out.empty();
}

// "4-7,9": CPU numbers and ranges of them.
bool cpuList(const std::string& text, std::vector<int>& out) {
  out.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    int first = 0, last = 0;
    // Without a dash substr(0, npos) is the whole item, and last then stays equal to first.
    if (!number(item.substr(0, dash), first, 0, 1023)) return false;
    last = first;
    // first is the lower bound for last, so "7-4" is refused while "4-4" means one CPU. "4-7,9"
    // gives 4, 5, 6, 7, 9; a CPU named twice is kept twice.
    if (dash != std::string::npos && (!number(item.substr(dash + 1), last, first, 1023))) return false;
    for (int cpu = first; cpu <= last; ++cpu) out.push_back(cpu);
    start = comma + 1;
  }
  return !out.empty();
}

// out keeps its value when the name is unknown.
bool mixNamed(const std::string& text, LoadRun::Mix& out) {
  if (text == "get") out = LoadRun::Mix::Get;
  else if (text == "patch") out = LoadRun::Mix::Patch;
  else if (text == "both") out = LoadRun::Mix::Both;
  else return false;
  return true;
}

}  // namespace

std::optional<LoadOptions> LoadOptions::parse(int argc, char** argv, std::string& error) {
  LoadOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string text;
    // Steps i past the value so that the loop does not read it as an option. It fails at the end
    // of the line and on an empty value. A value that begins with dashes is taken as it stands.
    auto value = [&] {
      if (i + 1 >= argc) return false;
      text = argv[++i];
      return !text.empty();
    };
    bool ok = true;
    int seconds = 0;
    // Help does not end the parse, so a bad argument after it is still an error.
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--baseline") o.baseline = true;
    else if (arg == "--delayed-ack") o.delayedAck = true;
    else if (arg == "--instances") ok = value() && counts(text, o.instances);
    else if (arg == "--instance-cpus") ok = value() && cpuList(text, o.instanceCpus);
    else if (arg == "--clients") ok = value() && number(text, o.clients, 1, 1000);
    else if (arg == "--seconds") {
      // Only whole seconds are accepted, although the option is held as a double.
      ok = value() && number(text, seconds, 1, 3600);
      o.seconds = seconds;
    } else if (arg == "--db") {
      ok = value();
      o.db = text;
    } else if (arg == "--server") {
      ok = value();
      o.server = text;
    } else if (arg == "--mix") ok = value() && mixNamed(text, o.mix);
    else {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
    if (!ok) {
      // arg is a copy, so it still names the option after value has moved i.
      error = "missing or bad value for " + arg;
      return std::nullopt;
    }
  }
  return o;
}

const char* LoadOptions::usage() {
  return "usage: dustline_cloud_load [--instances 1,4] [--clients 8] [--seconds 5] [--mix get|patch|both]\n"
         "                           [--db PATH|URL] [--baseline] [--server BINARY] [--delayed-ack]\n"
         "                           [--instance-cpus LIST]\n"
         "\n"
         "  --instances LIST  dustline-cloud instance counts, run in turn, fresh instances each (default 1)\n"
         "  --clients C       client threads, one kept-alive connection and one account each (default 8)\n"
         "  --seconds S       the length of each run (default 5)\n"
         "  --mix M           what each client loops over its own record: get, patch or both in turn (default both)\n"
         "  --db PATH|URL     handed to every instance as --db (default: a fresh SQLite file, removed after); a\n"
         "                    postgresql:// URL gets a schema of this run's own, migrated first and dropped after\n"
         "  --baseline        first runs against plain handlers over SQLite in this process: cpp-httplib's\n"
         "                    (\"baseline\") and Boost.Beast's (\"baseline_beast\")\n"
         "  --server BINARY   the dustline-cloud to start (default: the one built beside this program)\n"
         "  --instance-cpus LIST  CPUs such as 4-7,9: instance i runs on the i-th alone (in turn when fewer), so\n"
         "                    that with the database and the clients (taskset) on others each instance has a\n"
         "                    core of its own; its workers are then its default for one core (4)\n"
         "  --delayed-ack     let the clients delay their acknowledgements, as ordinary clients do; by default\n"
         "                    they acknowledge at once, so that a server's Nagle wait is not what is measured\n"
         "\n"
         "The instances share a token secret file of the run's own (--token-secret-file).\n"
         "Prints one JSON line: requests_per_second, the p50_ms and p99_ms of the last run, and per run\n"
         "its latency and reconnects (connections the server closed). Exits 1 when a run fails.\n";
}
