/*
 * Checks that the saved player record reads its defaults when nothing is stored, keeps what was
 * written across a restart, and reads a value outside its range as a usable one. The fixture gives
 * each test its own save directory and boots an engine on it. Tests write through the record's
 * setters or straight into the preferences store, may boot again on the same directory, and read
 * back through the record and the shared data. The parameterised table sends many stored values
 * down one such path. The log sink is global, so SetUp silences it and the logging test swaps it.
 */
#include "shell/PlayerRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "GameFixture.h"
#include "RawSave.h"
#include "platform/store/PrefsStore.h"
#include "shell/GlobalData.h"
#include "units/GunUpdateDetails.h"

namespace fs = std::filesystem;

class PlayerRecordTest : public GameFixture {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name contains a slash, as in "ReadsWithinItsRange/CoinsInRange",
    // which would turn the single directory name into a nested path.
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised names
    dir = fs::temp_directory_path() / ("dustline-record-" + std::to_string(::getpid()) + "-" + name);
    // The process id can come round again, so a directory left by an earlier run is cleared before
    // boot opens a save in it; otherwise the fresh-record test could read old values.
    fs::remove_all(dir);
    dl::setLogSink([](const std::string&) {});
    boot(dir.string());
  }
  void TearDown() override {
    // The base fixture finishes first, and the save directory goes only when nothing in the test
    // needs it any more.
    GameFixture::TearDown();
    fs::remove_all(dir);
  }
  // Asserts the state of a save that holds no keys, on whichever engine is booted now. It serves
  // both a new directory and a wiped one, so a wipe has to be indistinguishable from a first
  // start.
  void expectFresh() {
    EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
    EXPECT_EQ(PlayerRecord::Progress::prog(), 1);
    // Zero is readable here only because the key is absent: a stored 0 under the same accessor
    // reads as 1, as the ProgAtMissionEndZero row shows.
    EXPECT_EQ(PlayerRecord::Progress::progAtMissionEnd(), 0);
    EXPECT_EQ(PlayerRecord::Bank::intgp(), 300);
    EXPECT_EQ(PlayerRecord::Bank::bid(), 1);
    // For both reload times 1000 is the default, and for the booster it is also the upper end to
    // which a stored 5000 is clamped.
    EXPECT_EQ(PlayerRecord::Bank::rrt(), 1000);
    EXPECT_EQ(PlayerRecord::Bank::brt(), 1000);
    EXPECT_FLOAT_EQ(PlayerRecord::Settings::mv(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerRecord::Settings::fxv(), 0.5f);
    EXPECT_FALSE(PlayerRecord::Settings::ingmm());
    EXPECT_FALSE(PlayerRecord::Settings::ingfxv());
    EXPECT_EQ(PlayerRecord::Account::email(), "");
    EXPECT_EQ(PlayerRecord::Account::tc(), "");
    // With no stored name, uName hands back the fallback it was given.
    EXPECT_EQ(PlayerRecord::Account::uName("Desert Fox"), "Desert Fox");
    for (int gid = 0; gid < 5; ++gid)
      for (auto& stat : PlayerRecord::Bank::gunStats()) EXPECT_EQ(GunUpdateDetails::storedLevel(gid, stat), -1);
    // The ids are not contiguous, so they are listed; they are the same eight that the tutorial
    // panel accepts.
    for (int id : {-1, -2, 1, 2, 3, 12, 13, 16}) EXPECT_FALSE(PlayerRecord::Progress::tutDone(id));
    for (int m = 0; m < 25; ++m) EXPECT_EQ(PlayerRecord::Progress::missionStars(m), 0);
    // The map may still hold entries from before a wipe, such as ZAT set to true, so it is emptied
    // first and what follows can come only from loadShared.
    ctx().shared().idata.clear();
    ctx().shared().loadShared();
    EXPECT_TRUE(ctx().shared().idata.at("TALOS"));
    // Starts at 1 because key 0 is TALOS, the one item owned from the beginning.
    for (size_t i = 1; i < GlobalData::itemKeys().size(); ++i)
      EXPECT_FALSE(ctx().shared().idata.at(GlobalData::itemKeys()[i]));
    EXPECT_EQ(ctx().shared().refiller_loading_time, 1000);
    EXPECT_EQ(ctx().shared().megabooster_loading_time, 1000);
    EXPECT_EQ(ctx().shared().current_max, 1);
    EXPECT_EQ(ctx().shared().init_gamepoints, 300);
  }
  // Each value differs from the default that expectFresh asserts, so one that failed to reach the
  // save cannot pass for a stored one.
  void writeEverything() {
    PlayerRecord::Bank::setCoins(4200);
    PlayerRecord::Progress::setProg(7);
    PlayerRecord::Progress::setMissionStars(3, 2);
    PlayerRecord::Bank::setRrt(5);
    PlayerRecord::Bank::setBrt(10);
    PlayerRecord::Bank::setIntgp(2500);
    PlayerRecord::Bank::setBid(3);
    PlayerRecord::Bank::setItem("ZAT");
    PlayerRecord::Bank::setItem("OIL COMPONENT");
    PlayerRecord::Bank::setGunLevel(4, "range", 2);
    PlayerRecord::Progress::setTutDone(-1);
    PlayerRecord::Settings::setMv(0.25f);
    PlayerRecord::Settings::setFxv(0.75f);
    PlayerRecord::Settings::setIngmm(true);
    PlayerRecord::Account::setEmail("fox@dunes.example");
    PlayerRecord::Account::setTc("set");
  }
  fs::path dir;
};

TEST_F(PlayerRecordTest, AFreshRecordReadsEveryDefault) { expectFresh(); }

TEST_F(PlayerRecordTest, EverythingSurvivesARestartAndAWipeRestoresTheDefaults) {
  writeEverything();
  boot(dir.string());  // a new process on the same save
  EXPECT_EQ(PlayerRecord::Bank::coins(), 4200);
  EXPECT_EQ(PlayerRecord::Progress::prog(), 7);
  EXPECT_EQ(PlayerRecord::Progress::missionStars(3), 2);
  EXPECT_EQ(GunUpdateDetails::storedLevel(4, "range"), 2);
  EXPECT_TRUE(PlayerRecord::Progress::tutDone(-1));
  // The key itself is checked too: the id's minus sign is part of it.
  EXPECT_TRUE(PlayerRecord::has("tut_-1"));
  EXPECT_FLOAT_EQ(PlayerRecord::Settings::mv(), 0.25f);
  EXPECT_TRUE(PlayerRecord::Settings::ingmm());
  EXPECT_EQ(PlayerRecord::Account::email(), "fox@dunes.example");
  ctx().shared().loadShared();
  EXPECT_TRUE(ctx().shared().idata.at("ZAT"));
  EXPECT_TRUE(ctx().shared().idata.at("OIL COMPONENT"));
  EXPECT_FALSE(ctx().shared().idata.at("BORS"));
  EXPECT_EQ(ctx().shared().refiller_loading_time, 5);
  EXPECT_EQ(ctx().shared().init_gamepoints, 2500);

  // The defaults are checked on the running engine and again after a boot, which tells a wipe that
  // reached the disk from one that only cleared memory.
  PlayerRecord::wipe();
  expectFresh();
  boot(dir.string());
  expectFresh();
}

TEST_F(PlayerRecordTest, ItemsCountAsBoughtOnlyAtExactlyOneAndTalosAlways) {
  // The raw store is used because the record's own setter could not produce these values: a 2, a
  // text "1" and a 0 for TALOS.
  auto& store = engine->prefs();
  store.setInt("BORS", 2);
  store.setInt("SOLO", 1);
  store.setString("BLOB", "1");
  store.setInt("TALOS", 0);
  ctx().shared().loadShared();
  EXPECT_FALSE(ctx().shared().idata.at("BORS"));
  EXPECT_TRUE(ctx().shared().idata.at("SOLO"));
  EXPECT_FALSE(ctx().shared().idata.at("BLOB"));
  EXPECT_TRUE(ctx().shared().idata.at("TALOS"));
  for (const char* key : {"SOLO", "TALOS"}) EXPECT_TRUE(ctx().shared().unlocked(key)) << key;
  // Unknown keys answer false: "SOL0" ends in a digit, "solo" differs only in case.
  for (const char* key : {"BORS", "BLOB", "SOL0", "solo", ""}) EXPECT_FALSE(ctx().shared().unlocked(key)) << key;
  // Must come after the look-ups above, since a map read that inserts missing keys would show up
  // here as a larger size.
  EXPECT_EQ(ctx().shared().idata.size(), GlobalData::itemKeys().size()) << "a mistyped read added a key";
}

TEST_F(PlayerRecordTest, NotSignedInWhileOffline) { EXPECT_FALSE(ctx().authentic()); }

// A value outside its range, as a hand-edited, foreign or damaged save may hold it, reads as the
// nearest end of the range; ints wider than 32 bits are clamped whole, never cut to their low bits.
struct StoredValueCase {
  const char* name;
  const char* key;
  bool isFloat;
  double stored;  // every int below fits a double exactly
  // Returns a double whatever the accessor's own type, so one comparison serves ints, floats and
  // flags; a flag reads as 0 or 1.
  std::function<double()> read;
  double expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const StoredValueCase& c, std::ostream* os) { *os << c.name; }

class StoredValueTest : public PlayerRecordTest, public ::testing::WithParamInterface<StoredValueCase> {};

TEST_P(StoredValueTest, ReadsWithinItsRange) {
  const StoredValueCase& c = GetParam();
  if (c.isFloat) {
    engine->prefs().setFloat(c.key, static_cast<float>(c.stored));
  } else {
    // Creates the key through the store, then destroys the engine so that nothing has the database
    // open while the stored number is replaced by the full 64-bit one.
    engine->prefs().setInt(c.key, 0);
    engine.reset();
    overwriteStoredInt((dir / "prefs.db").string(), c.key, static_cast<std::int64_t>(c.stored));
  }
  boot(dir.string());
  // Exact comparison is enough, as the expected fractions 0.25 and 0.5 have the same value in
  // float and double.
  EXPECT_EQ(c.read(), c.expected);
}

namespace {
const double kIntMax = std::numeric_limits<int>::max();
double coins() { return PlayerRecord::Bank::coins(); }
double prog() { return PlayerRecord::Progress::prog(); }
double progAtEnd() { return PlayerRecord::Progress::progAtMissionEnd(); }
double intgp() { return PlayerRecord::Bank::intgp(); }
double talosLevel(const char* stat) { return GunUpdateDetails::storedLevel(0, stat); }
}  // namespace

// The "low bits" rows catch a read that truncates: 4294967298 is 2^32 + 2, so its low 32 bits are
// 2, yet prog must read 25. Likewise 4294967297 would truncate to 1 and count as bought, but items
// and tutorials need exactly 1 and read 0. NaN has no nearest end, so a volume falls back to its
// default 0.5, while the infinities clamp to 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Record, StoredValueTest,
    ::testing::Values(
        StoredValueCase{"CoinsInRange", "coins", false, 4200, coins, 4200},
        StoredValueCase{"CoinsBelowZero", "coins", false, -5, coins, 0},
        StoredValueCase{"CoinsBeyondAnInt", "coins", false, 3000000000.0, coins, kIntMax},
        StoredValueCase{"CoinsFarBelowZero", "coins", false, -3000000000.0, coins, 0},
        StoredValueCase{"ProgInRange", "prog", false, 7, prog, 7},
        StoredValueCase{"ProgZero", "prog", false, 0, prog, 1},
        StoredValueCase{"ProgNegative", "prog", false, -5, prog, 1},
        StoredValueCase{"ProgPastTheLastMission", "prog", false, 26, prog, 25},
        StoredValueCase{"ProgWhoseLowBitsReadTwo", "prog", false, 4294967298.0, prog, 25},
        StoredValueCase{"ProgAtMissionEndZero", "prog", false, 0, progAtEnd, 1},
        StoredValueCase{"ProgAtMissionEndPastTheLast", "prog", false, 99, progAtEnd, 25},
        StoredValueCase{"NoBuilder", "bid", false, 0, [] { return double(PlayerRecord::Bank::bid()); }, 1},
        StoredValueCase{"MoreBuildersThanThereAre", "bid", false, 9, [] { return double(PlayerRecord::Bank::bid()); },
                        4},
        StoredValueCase{"StartingGpBeyondAnInt", "intgp", false, 3000000000.0, intgp, 6000},
        StoredValueCase{"StartingGpBought", "intgp", false, 2500, intgp, 2500},
        StoredValueCase{"StartingGpAboveTheMarketsTop", "intgp", false, 6001, intgp, 6000},
        StoredValueCase{"StartingGpZero", "intgp", false, 0, intgp, 300},
        StoredValueCase{"StartingGpNegative", "intgp", false, -100, intgp, 300},
        StoredValueCase{"RefillerReloadZero", "rrt", false, 0, [] { return double(PlayerRecord::Bank::rrt()); }, 1},
        StoredValueCase{"BoosterReloadPastNotBought", "brt", false, 5000,
                        [] { return double(PlayerRecord::Bank::brt()); }, 1000},
        StoredValueCase{"ItemWhoseLowBitsReadOne", "ZAT", false, 4294967297.0,
                        [] { return double(PlayerRecord::Bank::item("ZAT")); }, 0},
        StoredValueCase{"TutorialWhoseLowBitsReadOne", "tut_1", false, 4294967297.0,
                        [] { return double(PlayerRecord::Progress::tutDone(1)); }, 0},
        StoredValueCase{"LevelInRange", "g0rate", false, 3, [] { return talosLevel("rate"); }, 3},
        StoredValueCase{"LevelPastTheTable", "g0damage", false, 99, [] { return talosLevel("damage"); }, 6},
        StoredValueCase{"LevelBelowNone", "g0damage", false, -5, [] { return talosLevel("damage"); }, -1},
        StoredValueCase{"LevelBeyondAnInt", "g0speed", false, 3000000000.0, [] { return talosLevel("speed"); }, 5},
        StoredValueCase{"LevelOfAOneLevelTable", "g4damage", false, 2,
                        [] { return double(GunUpdateDetails::storedLevel(4, "damage")); }, 0},
        StoredValueCase{"MusicInRange", "mv", true, 0.25, [] { return double(PlayerRecord::Settings::mv()); }, 0.25},
        StoredValueCase{"MusicNaN", "mv", true, NAN, [] { return double(PlayerRecord::Settings::mv()); }, 0.5},
        StoredValueCase{"MusicInfinite", "mv", true, INFINITY, [] { return double(PlayerRecord::Settings::mv()); }, 1},
        StoredValueCase{"MusicBelowZero", "mv", true, -0.25, [] { return double(PlayerRecord::Settings::mv()); }, 0},
        StoredValueCase{"MusicAboveOne", "mv", true, 1.5, [] { return double(PlayerRecord::Settings::mv()); }, 1},
        StoredValueCase{"EffectsNaN", "fxv", true, NAN, [] { return double(PlayerRecord::Settings::fxv()); }, 0.5},
        StoredValueCase{"EffectsNegativeInfinity", "fxv", true, -INFINITY,
                        [] { return double(PlayerRecord::Settings::fxv()); }, 0}),
    [](const ::testing::TestParamInfo<StoredValueCase>& info) { return info.param.name; });

namespace {
// Lives outside the test so that the sink needs no capture and cannot be left pointing at a dead
// local.
std::vector<std::string> g_log;
}  // namespace

TEST_F(PlayerRecordTest, AValueOutOfRangeIsLoggedOnceAndLeftAsStored) {
  std::vector<std::string>& log = g_log;
  log.clear();
  dl::setLogSink([](const std::string& line) { g_log.push_back(line); });
  engine->prefs().setInt(PlayerRecord::Bank::COINS, -777);
  // Three reads, since the report must come once and not once per read.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PlayerRecord::Bank::coins(), 0);
  // The silent sink returns before the assertions, because a failing ASSERT leaves the function at
  // once.
  dl::setLogSink([](const std::string&) {});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("coins"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("-777"), std::string::npos) << log[0];
  EXPECT_EQ(engine->prefs().getInt(PlayerRecord::Bank::COINS, 0), -777) << "a read never writes";
}
