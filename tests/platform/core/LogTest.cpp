// Where the engine log's lines go, and whether a debug line is worth building.
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Static, because the sink is handed over as a plain function and has nowhere to carry a list of
// its own.
std::vector<std::string>& caught() {
  static std::vector<std::string> lines;
  return lines;
}
void catchLine(const std::string& line) { caught().push_back(line); }

TEST(LogTest, DebugLinesAreWantedOnlyWhereTheyGo) {
  std::string dir = (std::filesystem::temp_directory_path() / "dustline-log-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  // A line made for every unit goes only where debug lines go, and only when verbose.
  struct Case {
    const char* what;
    // A sink decides before the file does: with a sink of warnings only, debug lines are unwanted
    // even though a log file is open and verbose is on. In each row verboseWanted is wanted and
    // verbose together.
    bool sink, sinkDebug, file, verbose;
    bool wanted, verboseWanted;
    std::vector<std::string> sunk;
  } cases[] = {
      {"a sink of every line", true, true, false, false, true, false, {"debug", "warning"}},
      {"a sink of every line, verbose", true, true, false, true, true, true, {"debug", "per unit", "warning"}},
      {"a sink of warnings only", true, false, true, true, false, false, {"warning"}},
      {"the log file", false, false, true, false, true, false, {}},
      {"the log file, verbose", false, false, true, true, true, true, {}},
      {"verbose, with no file", false, false, false, true, true, true, {}},
      {"nowhere: no file, not verbose", false, false, false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    caught().clear();
    std::string error;
    if (c.file) {
      ASSERT_TRUE(dl::openLogFile(dir, error)) << error;
    }
    dl::setLogVerbose(c.verbose);
    dl::setLogSink(c.sink ? catchLine : nullptr, c.sinkDebug);
    EXPECT_EQ(dl::logsDebug(), c.wanted);
    EXPECT_EQ(dl::logsVerbose(), c.verboseWanted);
    dl::logDebug("debug");
    if (c.sink) {  // standard error is left alone
      dl::logVerbose("per unit");
      dl::logLine("warning");
    }
    EXPECT_EQ(caught(), c.sunk);
    // An open file would outlast its case: without the close, the "nowhere" row would still have a
    // file for its debug lines. The sink and the verbose flag are put back too, so that later
    // tests do not inherit them.
    dl::setLogSink(nullptr);
    dl::setLogVerbose(false);
    dl::closeLogFile();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
