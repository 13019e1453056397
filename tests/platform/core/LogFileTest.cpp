/*
 * Runs a log against real files in a temporary folder made for each test. One table writes lines
 * under a 16-byte limit and reads back both the current file and the older one beside it, named
 * with an added ".1". A second test opens a log in a folder that does not exist.
 */
#include "platform/core/LogFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
  // A file that cannot be opened reads as empty, which is how the cases that expect no older file
  // pass.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a string it can
    // change.
    std::string pattern = (fs::temp_directory_path() / "dustline-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (fs::path(dir_) / "dustline.log").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_, path_;
};

// With a 16-byte limit: what the file and the older file hold after a run's lines.
struct Case {
  const char* what;
  std::string before;  // the file left by an earlier run
  std::vector<std::string> lines;
  std::string file, older;
};

TEST_F(LogFileTest, StaysUnderItsLimitKeepingOneOlderFile) {
  // The newline counts towards the limit: "1234567" takes 8 bytes and "abcdefgh" 9, so together
  // they would make 17 and the second starts a new file.
  const std::vector<Case> cases = {
      {"lines that fit are appended", "old\n", {"a", "bc"}, "old\na\nbc\n", ""},
      {"a line that would pass the limit starts a new file", "", {"1234567", "abcdefgh"}, "abcdefgh\n", "1234567\n"},
      {"a line as long as the limit exactly fits", "", {"123456789012345"}, "123456789012345\n", ""},
      {"a file left at the limit moves aside on open", std::string(16, 'x'), {"new"}, "new\n", std::string(16, 'x')},
      {"an over-long line is cut to the limit", "", {std::string(40, 'y')}, std::string(15, 'y') + "\n", ""},
      {"only one older file is kept", "", {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, "cccccccccc\n", "bbbbbbbbbb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    fs::remove(path_ + ".1");
    if (!c.before.empty()) std::ofstream(path_, std::ios::binary) << c.before;
    {
      dl::LogFile log(path_, 16);
      std::string error;
      ASSERT_TRUE(log.open(error)) << error;
      for (const std::string& line : c.lines) log.write(line);
      EXPECT_EQ(readAll(path_), c.file);  // flushed line by line, before the file closes
    }
    EXPECT_EQ(readAll(path_ + ".1"), c.older);
    EXPECT_LE(fs::file_size(path_), 16u);
  }
}

TEST_F(LogFileTest, AFolderThatCannotHoldTheFileIsReported) {
  dl::LogFile log((fs::path(dir_) / "missing" / "dustline.log").string());
  std::string error;
  EXPECT_FALSE(log.open(error));
  EXPECT_NE(error.find("cannot open log"), std::string::npos);
  log.write("goes nowhere");  // and does not crash
}

}  // namespace
