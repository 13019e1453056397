#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace fs = std::filesystem;

namespace {

// An engine over a small assets folder whose tables carry a typo each: every one is named once
// as the engine starts, and the engine goes on.
class StartCheckTest : public GameFixture {
 protected:
  void TearDown() override {
    fs::remove_all(dir_);
    GameFixture::TearDown();
  }
  std::string assets(const std::string& settings, const std::string& catalogue) {
    dir_ = testing::TempDir() + "dustline-start-check";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ + "/settings.json") << settings;
    std::ofstream(dir_ + "/catalogue.json") << catalogue;
    return dir_;
  }
  std::string dir_;
};

TEST_F(StartCheckTest, ATypoInTheSettingsOrTheCatalogueIsABrokenLinkAtStart) {
  boot("", assets(R"({"cloud_url": "", "ads_reward_amont": 25.0})",
                  R"({"features": [{"key": "MEGA REFILLER"}, {"key": "MEGA BOSTER"}, {"key": "INITIAL GP"},
                                   {"key": "BUILDER"}]})"));
  EXPECT_EQ(takeBrokenLinks(),
            (std::vector<std::string>{R"(settings.json has unknown key "ads_reward_amont")",
                                      R"(catalogue feature "MEGA BOSTER" where "MEGA BOOSTER" belongs)"}));
  ticks(2);
  EXPECT_TRUE(takeBrokenLinks().empty());
}

}  // namespace
