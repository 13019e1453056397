/*
 * Checks which lines dl::Settings reports when the keys in its file and the keys the code reads do
 * not agree. Each test gets a fresh temporary folder, and the reported lines are compared whole,
 * so an extra one fails as well as a missing one.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dustline-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Settings read from `text`, watched into reports_.
  dl::Settings load(const std::string& text) {
    const std::string path = (fs::path(dir_) / "settings.json").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // Settings opens the file.
    std::ofstream(path) << text;
    dl::Settings s(path);
    // The watcher is set after the file was given, yet a bad key must still reach it without any
    // read. It holds `this`, so the returned Settings must not outlive the fixture.
    s.watch([this](const std::string& line) { reports_.push_back(line); });
    return s;
  }
  std::string dir_;
  std::vector<std::string> reports_;
};

TEST_F(SettingsTest, AMisspeltKeyInTheFileIsNamedAtOnce) {
  dl::Settings s = load(R"({"_doc": "a note", "cloud_url": "http://x", "ads_clip_second": 30})");
  EXPECT_EQ(reports_, std::vector<std::string>{R"(settings.json has unknown key "ads_clip_second")"});
  EXPECT_EQ(s.str("cloud_url"), "http://x");
}

// The read still gives its default, as before; only now it says so.
TEST_F(SettingsTest, AReadTheFileCannotAnswerIsNamedAndGivesTheDefault) {
  struct Case {
    const char* key;
    const char* report;
  };
  // The first key is a known one the file leaves out, the second is not known at all, hence the
  // two wordings.
  const Case cases[] = {
      {"ads_clip_seconds", R"(settings.json lacks "ads_clip_seconds")"},
      {"ads_clip_secs", R"(read of unknown setting "ads_clip_secs")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    reports_.clear();
    dl::Settings s = load(R"({"cloud_url": ""})");
    EXPECT_EQ(s.num(c.key, 15), 15);
    EXPECT_EQ(reports_, std::vector<std::string>{c.report});
  }
}

TEST_F(SettingsTest, WithoutAFileEveryKnownKeyIsItsDefaultSilently) {
  dl::Settings s((fs::path(dir_) / "none.json").string());
  s.watch([this](const std::string& line) { reports_.push_back(line); });
  EXPECT_EQ(s.str("privacy_policy_url", "https://p"), "https://p");
  EXPECT_FALSE(s.flag("ads_fill_failure"));
  EXPECT_TRUE(reports_.empty());
  // Even with no file, a misspelt key is reported and its default returned.
  EXPECT_EQ(s.real("ads_reward_amountt", 25.0), 25.0);
  EXPECT_EQ(reports_, std::vector<std::string>{R"(read of unknown setting "ads_reward_amountt")"});
}

}  // namespace
