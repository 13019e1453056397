#include "screens/CampaignShop.h"

#include <map>
#include <set>
#include <utility>

#include "GameFixture.h"
#include "screens/Campaign.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/GunUpdateDetails.h"

namespace {

class CampaignShopTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    for (const char* g : {"BORS", "ZAT"}) PlayerRecord::Bank::setItem(g);
    bors = GunUpdateDetails::idOf("BORS");
    zat = GunUpdateDetails::idOf("ZAT");
  }
  // The catalogue's ids, read from the running engine's.
  const int talos = 0;
  int bors = -1, zat = -1;
};

// A campaign that builds mostly BORS must still grow its ZATs for the night's flyers.
TEST_F(CampaignShopTest, TheNightSharesUpgradesBetweenTheMainGroundAndAirGuns) {
  const std::map<int, int> built = {{talos, 5}, {bors, 30}, {zat, 8}};
  // A fresh BORS levels for less than any ZAT level.
  EXPECT_EQ(CampaignShop::upgradeGun(built, 13), bors);

  // BORS upgraded until its next level costs as much as ZAT's first (15000).
  for (auto [stat, level] : {std::pair{"range", 2}, {"damage", 1}, {"speed", 2}, {"rate", 2}})
    PlayerRecord::Bank::setGunLevel(bors, stat, level);
  EXPECT_EQ(CampaignShop::upgradeGun(built, 12), bors) << "by day the gun built most takes all";
  EXPECT_EQ(CampaignShop::upgradeGun(built, 13), zat) << "at night, on equal prices the air gun first";
  EXPECT_EQ(CampaignShop::upgradeGun({{talos, 5}, {bors, 30}}, 20), bors) << "no air gun built";

  PlayerRecord::Bank::setGunLevel(bors, "range", 1);  // its next level 7500 again
  EXPECT_EQ(CampaignShop::upgradeGun(built, 13), bors);
}

// After a loss the campaign earns on the won mission that pays best, unless its last replay was
// lost too: replaying it on the same save and seed would lose it again for the rest of the run.
TEST_F(CampaignShopTest, AReplayLostOnceIsPassedOverForTheNextBestPayingMission) {
  PlayerRecord::Progress::setProg(20);
  for (int m = 1; m <= 19; ++m) PlayerRecord::Progress::setMissionStars(m, 3);
  PlayerRecord::Progress::setMissionStars(18, 2);
  EXPECT_EQ(campaignMission(false, {}), 20) << "after a win: the next open mission";
  EXPECT_EQ(campaignMission(true, {}), 19);
  EXPECT_EQ(campaignMission(true, {19}), 17) << "18 at two stars pays less than 17 at three";
  std::set<int> all;
  for (int m = 1; m <= 19; ++m) all.insert(m);
  EXPECT_EQ(campaignMission(true, all), 20) << "nothing left to earn on: try the open one";
}

// The night is shut to a player without the air gun, so a campaign that reaches it short of the
// coins for one must earn them by day rather than tap the locked mission for the rest of the run.
TEST_F(CampaignShopTest, WithoutTheAirGunTheNightWaitsWhileTheDayIsReplayed) {
  PlayerRecord::wipe();
  PlayerRecord::Progress::setProg(13);
  for (int m = 1; m <= 12; ++m) PlayerRecord::Progress::setMissionStars(m, 3);
  EXPECT_EQ(campaignMission(false, {}), 12) << "without it: the best-paying day mission";
  PlayerRecord::Bank::setItem(GlobalData::ZAT);
  EXPECT_EQ(campaignMission(false, {}), 13) << "with the air gun: the night's first mission";
}

}  // namespace
