/*
 * Checks what the player record returns when nothing is stored, after a restart and after a wipe,
 * and how stored items reach GlobalData. Each test gets its own save directory, and a restart is
 * played by calling boot() again on it, which destroys the old engine before building the new one.
 * GlobalData is static and survives that, so loadShared() has to run before its values say
 * anything about the save.
 */
#include "shell/PlayerRecord.h"

#include <filesystem>

#include "GameFixture.h"
#include "platform/PrefsStore.h"
#include "shell/GlobalData.h"

namespace fs = std::filesystem;

class PlayerRecordTest : public GameFixture {
 protected:
  // Does not call the base SetUp, which would first boot an engine with an in-memory save; the log
  // sink is therefore set here too.
  void SetUp() override {
    // Process id and test name keep tests that run in parallel out of each other's directory.
    dir = fs::temp_directory_path() / ("dustline-record-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    dl::setLogSink([](const std::string&) {});
    boot(dir.string());
  }
  void TearDown() override {
    // The engine goes first, so nothing still uses the directory when it is deleted.
    GameFixture::TearDown();
    fs::remove_all(dir);
  }
  void expectFresh() {
    EXPECT_EQ(PlayerRecord::coins(), 0);
    EXPECT_EQ(PlayerRecord::prog(), 1);
    // With no progress stored, this read gives 0 while prog() gives 1.
    EXPECT_EQ(PlayerRecord::progAtMissionEnd(), 0);
    EXPECT_EQ(PlayerRecord::intgp(), 300);
    EXPECT_EQ(PlayerRecord::bid(), 1);
    EXPECT_EQ(PlayerRecord::rrt(), 1000);
    EXPECT_EQ(PlayerRecord::brt(), 1000);
    EXPECT_FLOAT_EQ(PlayerRecord::mv(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerRecord::fxv(), 0.5f);
    EXPECT_FALSE(PlayerRecord::ingmm());
    EXPECT_FALSE(PlayerRecord::ingfxv());
    EXPECT_EQ(PlayerRecord::email(), "");
    EXPECT_EQ(PlayerRecord::tc(), "");
    // With no name stored, the caller's own fallback comes back.
    EXPECT_EQ(PlayerRecord::uName("Desert Fox"), "Desert Fox");
    for (int gid = 0; gid < 5; ++gid)
      for (auto& stat : PlayerRecord::gunStats()) EXPECT_EQ(PlayerRecord::gunLevel(gid, stat), -1);
    for (int id : {-1, -2, 1, 2, 3, 12, 13, 16}) EXPECT_FALSE(PlayerRecord::tutDone(id));
    for (int m = 0; m < 25; ++m) EXPECT_EQ(PlayerRecord::missionStars(m), 0);
    // Emptied first so that entries left by an earlier load cannot pass for fresh ones.
    GlobalData::idata.clear();
    GlobalData::loadShared();
    EXPECT_TRUE(GlobalData::idata.at("TALOS"));
    // Starts at 1 because the first key is the one item owned from the start.
    for (size_t i = 1; i < GlobalData::itemKeys().size(); ++i) EXPECT_FALSE(GlobalData::idata.at(GlobalData::itemKeys()[i]));
    EXPECT_EQ(GlobalData::refiller_loading_time, 1000);
    EXPECT_EQ(GlobalData::megabooster_loading_time, 1000);
    EXPECT_EQ(GlobalData::current_max, 1);
    EXPECT_EQ(GlobalData::init_gamepoints, 300);
  }
  // Every value differs from its default, so a read that falls back to the default cannot look
  // like a stored one.
  void writeEverything() {
    PlayerRecord::setCoins(4200);
    PlayerRecord::setProg(7);
    PlayerRecord::setMissionStars(3, 2);
    PlayerRecord::setRrt(5);
    PlayerRecord::setBrt(10);
    PlayerRecord::setIntgp(2500);
    PlayerRecord::setBid(3);
    PlayerRecord::setItem("ZAT");
    PlayerRecord::setItem("OIL COMPONENT");
    PlayerRecord::setGunLevel(4, "range", 2);
    PlayerRecord::setTutDone(-1);
    PlayerRecord::setMv(0.25f);
    PlayerRecord::setFxv(0.75f);
    PlayerRecord::setIngmm(true);
    PlayerRecord::setEmail("fox@dunes.example");
    PlayerRecord::setTc("set");
  }
  fs::path dir;
};

TEST_F(PlayerRecordTest, AFreshRecordReadsEveryDefault) { expectFresh(); }

TEST_F(PlayerRecordTest, EverythingSurvivesARestartAndAWipeRestoresTheDefaults) {
  writeEverything();
  boot(dir.string());  // a new process on the same save
  EXPECT_EQ(PlayerRecord::coins(), 4200);
  EXPECT_EQ(PlayerRecord::prog(), 7);
  EXPECT_EQ(PlayerRecord::missionStars(3), 2);
  EXPECT_EQ(PlayerRecord::gunLevel(4, "range"), 2);
  EXPECT_TRUE(PlayerRecord::tutDone(-1));
  // The key is "tut_" followed by the id, minus sign included.
  EXPECT_TRUE(PlayerRecord::has("tut_-1"));
  EXPECT_FLOAT_EQ(PlayerRecord::mv(), 0.25f);
  EXPECT_TRUE(PlayerRecord::ingmm());
  EXPECT_EQ(PlayerRecord::email(), "fox@dunes.example");
  GlobalData::loadShared();
  EXPECT_TRUE(GlobalData::idata.at("ZAT"));
  EXPECT_TRUE(GlobalData::idata.at("OIL COMPONENT"));
  EXPECT_FALSE(GlobalData::idata.at("BORS"));
  EXPECT_EQ(GlobalData::refiller_loading_time, 5);
  EXPECT_EQ(GlobalData::init_gamepoints, 2500);

  PlayerRecord::wipe();
  // Checked twice: on the running engine, then after a restart, which shows that the wipe also
  // reached the saved data.
  expectFresh();
  boot(dir.string());
  expectFresh();
}

TEST_F(PlayerRecordTest, ItemsCountAsBoughtOnlyAtExactlyOneAndTalosAlways) {
  // Writes raw values past the PlayerRecord setters: a 2 and the text "1" do not count as bought,
  // and a stored 0 does not take TALOS away.
  auto& store = engine->prefs();
  store.setInt("BORS", 2);
  store.setInt("SOLO", 1);
  store.setString("BLOB", "1");
  store.setInt("TALOS", 0);
  GlobalData::loadShared();
  EXPECT_FALSE(GlobalData::idata.at("BORS"));
  EXPECT_TRUE(GlobalData::idata.at("SOLO"));
  EXPECT_FALSE(GlobalData::idata.at("BLOB"));
  EXPECT_TRUE(GlobalData::idata.at("TALOS"));
}

TEST_F(PlayerRecordTest, NotSignedInWhileOffline) { EXPECT_FALSE(GlobalData::authentic()); }
