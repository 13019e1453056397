/*
 * Drives a key-value store that persists to a file, mostly by writing through one store object and
 * then opening a second on the same path, so that what is read back must have come from disk. The
 * fixture gives every test its own temporary directory and an empty captured log, which lets a
 * test count the log lines beside checking the values. The damage tests first build a broken file,
 * then open it and expect its bytes kept under another name while a usable save takes its place.
 * Other tests interfere from outside while a store is open: they delete the file or cap its size.
 */
#include "platform/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "RawSave.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// Shared by the whole binary because the sink is a free function with no object to write to; SetUp
// empties it, so a count belongs to one test.
std::vector<std::string> g_log;
void captureLog(const std::string& line) { g_log.push_back(line); }

// A file that cannot be opened reads as an empty string, so a comparison with non-empty bytes also
// proves that the file exists.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before a store opens it.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The standard fixes what this generator yields for a seed, so a failing case sees the same bytes
// on each run.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// A real save big enough to span several pages: keys k000.. in order, each value long.
constexpr int kRows = 60;
// Zero padding makes text order equal number order (k009 before k010), so entry i of the sorted
// keys() is row i.
std::string rowKey(int i) {
  char key[8];
  std::snprintf(key, sizeof key, "k%03d", i);
  return key;
}
// Row 27 is 500 times 'b' and then "27"; the number keeps it apart from row 1, which uses the same
// letter. Sixty rows come to about 30 KB.
std::string rowValue(int i) { return std::string(500, static_cast<char>('a' + i % 26)) + std::to_string(i); }
void writeRealSave(const std::string& path) {
  dl::PrefsStore store(path);
  for (int i = 0; i < kRows; ++i) store.setString(rowKey(i), rowValue(i));
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dustline-prefs-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (fs::path(dir_) / "prefs.db").string();
    g_log.clear();
    dl::setLogSink(captureLog);
  }
  void TearDown() override {
    dl::setLogSink(nullptr);
    fs::remove_all(dir_);
  }

  std::string dir_;
  std::string path_;
};

TEST_F(PrefsStoreTest, ValuesOfEachTypeSurviveARestart) {
  // NaN is unequal to itself, so this one is checked with isnan rather than EXPECT_EQ.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    dl::PrefsStore store(path_);
    store.setInt("min", std::numeric_limits<int>::min());
    store.setInt("max", std::numeric_limits<int>::max());
    store.setFloat("tenth", 0.1f);
    store.setFloat("inf", -std::numeric_limits<float>::infinity());
    store.setFloat("nan", nan);
    store.setString("empty", "");
    // The explicit length keeps the zero byte and the b after it; built from the bare literal the
    // string would end at "a".
    store.setString("nul", std::string("a\0b", 3));
    store.setString("text", "Ünïcödé 🎮 'quoted' \"double\"");
  }
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.getInt("min", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("max", 0), std::numeric_limits<int>::max());
  // Compared exactly, not approximately: a trip through rounded text would show here.
  EXPECT_EQ(store.getFloat("tenth", 0), 0.1f);
  EXPECT_EQ(store.getFloat("inf", 0), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(store.getFloat("nan", 0)));
  // The default differs from the stored value, so this tells a stored empty string from a missing
  // key.
  EXPECT_EQ(store.getString("empty", "def"), "");
  EXPECT_EQ(store.getString("nul", ""), std::string("a\0b", 3));
  EXPECT_EQ(store.getString("text", ""), "Ünïcödé 🎮 'quoted' \"double\"");
  // Sorted by name, not in the order of the writes above.
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"empty", "inf", "max", "min", "nan", "nul", "tenth", "text"}));
  ASSERT_TRUE(store.get("tenth").has_value());
  EXPECT_EQ(store.get("tenth")->kind, dl::PrefValue::Float);
  EXPECT_FALSE(store.get("absent").has_value());
  EXPECT_TRUE(g_log.empty());
}

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlAreJustKeys) {
  const std::vector<std::string> keys = {
      "it's", "say \"hi\"", "'); DROP TABLE prefs; --", "ключ", "🎮.best_score", "", std::string("a\0z", 3), "%_*?",
  };
  {
    dl::PrefsStore store(path_);
    // Values start at 1 because 0 is the default read back below, and a lost key must not look
    // like a stored 0.
    for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 1);
  }
  dl::PrefsStore store(path_);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.getInt(keys[i], 0), static_cast<int>(i) + 1) << i;
  EXPECT_EQ(store.keys().size(), keys.size());
}

TEST_F(PrefsStoreTest, SettingAnotherTypeReplacesAndMismatchedReadsGiveTheDefault) {
  {
    dl::PrefsStore store(path_);
    store.setInt("k", 3);
    // A read of the wrong type is not converted: the stored 3 gives the caller's 1.5, not 3.0.
    EXPECT_EQ(store.getFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("k", "def"), "def");
    store.setString("k", "now text");
  }
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.getInt("k", -1), -1);
  EXPECT_EQ(store.getString("k", ""), "now text");
  // Still one key, so the text replaced the int instead of standing beside it.
  EXPECT_EQ(store.keys(), std::vector<std::string>{"k"});
}

TEST_F(PrefsStoreTest, DeleteAllClearsEverythingForGood) {
  {
    dl::PrefsStore store(path_);
    store.setInt("level", 4);
    store.setString("name", "Ana");
    EXPECT_TRUE(store.hasKey("level"));
    EXPECT_FALSE(store.hasKey("Level"));
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_EQ(store.getInt("level", 1), 1);
  }
  {
    // A new store on the same path shows that the deletion reached the file and that the emptied
    // file still takes writes.
    dl::PrefsStore store(path_);
    EXPECT_TRUE(store.keys().empty());
    store.setInt("after", 9);
  }
  EXPECT_EQ(dl::PrefsStore(path_).getInt("after", 0), 9);
}

TEST_F(PrefsStoreTest, EveryWriteIsOnDiskWhenItReturns) {
  dl::PrefsStore running(path_);
  running.setInt("gold", 120);
  // The first store is still open and nothing asked it to save, so this second one can only see
  // what setInt itself put on disk.
  EXPECT_EQ(dl::PrefsStore(path_).getInt("gold", 0), 120);
  running.setString("gold", "changed type");
  EXPECT_EQ(dl::PrefsStore(path_).getString("gold", ""), "changed type");
  running.deleteAll();
  EXPECT_FALSE(dl::PrefsStore(path_).hasKey("gold"));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(PrefsStoreTest, EmptyPathKeepsEverythingInMemory) {
  dl::PrefsStore store("");
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a", 0), 1);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(PrefsStoreTest, UncreatableFileLeavesTheGameRunningInMemory) {
  // The parent directory does not exist, so the file cannot be created.
  const std::string path = dir_ + "/missing-dir/prefs.db";
  dl::PrefsStore store(path);
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a", 0), 1);
  // One line for the open and the write together: later writes do not repeat the complaint.
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find(path), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(store.setAsidePath(), "");
}

// Zeroes the last page of a real save: the rows on it are lost, everything before it stays readable.
void zeroLastPage(const std::string& path) {
  writeRealSave(path);
  std::string bytes = readBytes(path);
  // An SQLite header holds the page size at bytes 16 and 17, high byte first: 0x10 0x00 is 4096.
  // The casts stop a byte of 0x80 or more from turning negative before the shift.
  const size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  ASSERT_GE(bytes.size() / pageSize, 4u) << "the fixture must span several pages";
  std::fill(bytes.end() - pageSize, bytes.end(), '\0');
  writeBytes(path, bytes);
}

void truncateRealSave(const std::string& path) {
  writeRealSave(path);
  // The extra 123 bytes put the cut inside a page: 36864 bytes become 18555, about four and a half
  // pages of 4096.
  fs::resize_file(path, fs::file_size(path) / 2 + 123);
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  bool partlyReadable;  // a real save with some pages intact: the rows before the damage come back
};
// googletest finds this by argument lookup and prints the name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedSaveTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsSetAsideIntactAndAFreshSaveTakesOver) {
  GetParam().make(path_);
  // Read before any store opens the path, because opening is what moves the damaged file away.
  const std::string original = readBytes(path_);
  std::string aside;
  std::vector<std::string> recovered;
  {
    dl::PrefsStore store(path_);
    aside = store.setAsidePath();
    // Taken before the write of "fresh", so the list holds only what came out of the damaged file.
    recovered = store.keys();
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find(path_), std::string::npos);
    EXPECT_NE(g_log[0].find(aside), std::string::npos);
    store.setInt("fresh", 7);
  }
  // The dots of the path are escaped to match only themselves; the suffix must be .damaged- with
  // eight digits, a dash and six digits.
  EXPECT_TRUE(std::regex_match(aside, std::regex(std::regex_replace(path_, std::regex("\\."), "\\.") +
                                                 "\\.damaged-[0-9]{8}-[0-9]{6}")))
      << aside;
  EXPECT_EQ(readBytes(aside), original);

  dl::PrefsStore reopened(path_);
  EXPECT_EQ(reopened.getInt("fresh", 0), 7);
  // The replacement opens as a healthy save: nothing is set aside again and the log stays at one
  // line.
  EXPECT_EQ(reopened.setAsidePath(), "");
  EXPECT_EQ(g_log.size(), 1u);

  if (!GetParam().partlyReadable) {
    EXPECT_TRUE(recovered.empty());
    return;
  }
  ASSERT_FALSE(recovered.empty());
  // Fewer rows than were written proves that the damage really cost something; otherwise the case
  // would test nothing.
  EXPECT_LT(recovered.size(), static_cast<size_t>(kRows));
  for (size_t i = 0; i < recovered.size(); ++i) {
    EXPECT_EQ(recovered[i], rowKey(static_cast<int>(i))) << "what comes back is the readable prefix";
    // Read through the reopened store, so the recovered rows must have been saved into the fresh
    // file and not just held in memory.
    EXPECT_EQ(reopened.getString(rowKey(static_cast<int>(i)), ""), rowValue(static_cast<int>(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"GarbageBytes", [](const std::string& p) { writeBytes(p, randomBytes(8192, 1)); }, false},
        DamageCase{"TextFile", [](const std::string& p) { writeBytes(p, "level=3\nname=Ana\n"); }, false},
        DamageCase{"SqliteHeaderThenGarbage",
                   [](const std::string& p) {
                     // SQLite's magic string is 16 bytes with its zero byte, hence the explicit
                     // length; 16 + 8176 makes the same 8192 bytes as the garbage case.
                     writeBytes(p, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2));
                   },
                   false},
        DamageCase{"TruncatedSave", truncateRealSave, true},
        DamageCase{"LastPageZeroed", zeroLastPage, true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A journal beside a damaged save belongs to it: it goes along, or it would be played into the fresh one.
TEST_F(PrefsStoreTest, SideFilesTravelWithTheDamagedSaveAndNamesNeverCollide) {
  const std::string journal = randomBytes(600, 3);
  writeBytes(path_, "not a save");
  writeBytes(path_ + "-journal", journal);
  std::string first;
  {
    dl::PrefsStore store(path_);
    first = store.setAsidePath();
    store.setInt("a", 1);
  }
  EXPECT_EQ(readBytes(first + "-journal"), journal);
  EXPECT_FALSE(fs::exists(path_ + "-journal"));

  // The second damage follows at once, so two names made at nearly the same moment must still
  // differ, or the first file would be overwritten.
  writeBytes(path_, "damaged again");
  dl::PrefsStore store(path_);
  EXPECT_NE(store.setAsidePath(), first);
  EXPECT_EQ(readBytes(first), "not a save");
  EXPECT_EQ(readBytes(store.setAsidePath()), "damaged again");
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(PrefsStoreTest, SaveRemovedWhileRunningIsWrittenAnewFromMemory) {
  dl::PrefsStore store(path_);
  store.setInt("level", 5);
  // On POSIX systems a file can be unlinked while open, and writes through an old handle would go
  // to a file without a name. The store has to notice that its path is gone.
  fs::remove(path_);
  store.setInt("gold", 30);
  EXPECT_EQ(store.getInt("level", 0), 5);
  EXPECT_EQ(store.getInt("gold", 0), 30);
  EXPECT_EQ(g_log.size(), 1u);

  dl::PrefsStore restarted(path_);
  // "level" was written before the removal, so finding it shows that the whole content was saved
  // anew, not just the latest key.
  EXPECT_EQ(restarted.getInt("level", 0), 5);
  EXPECT_EQ(restarted.getInt("gold", 0), 30);
}

// A value beyond an int, left by another program: read whole, never cut to its low 32 bits, and
// written back whole when the store has to write everything anew.
TEST_F(PrefsStoreTest, SixtyFourBitIntsAreReadWholeAndKeptWhole) {
  // Both lie outside an int, which ends near 2147 million; cut to its low 32 bits, 3000000000
  // would read as -1294967296.
  const std::int64_t big = 3000000000, low = -3000000000;
  {
    dl::PrefsStore store(path_);
    // The rows must exist first: overwriteStoredInt updates a row and expects exactly one to
    // change.
    store.setInt("big", 0);
    store.setInt("low", 0);
    store.setInt("small", 7);
  }
  overwriteStoredInt(path_, "big", big);
  overwriteStoredInt(path_, "low", low);
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.setAsidePath(), "") << "a wide value is a value, not damage";
  EXPECT_TRUE(g_log.empty());
  ASSERT_TRUE(store.get("big"));
  EXPECT_EQ(store.get("big")->i, big);
  EXPECT_EQ(store.get("low")->i, low);
  // getInt clamps to the nearest int, while get() above gives the full value.
  EXPECT_EQ(store.getInt("big", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(store.getInt("low", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("small", 0), 7);

  fs::remove(path_);
  store.setInt("small", 8);  // the save is written anew from memory
  dl::PrefsStore restarted(path_);
  ASSERT_TRUE(restarted.get("big"));
  // The clamped number must not be what is written back, so the store has to keep the wide one in
  // memory.
  EXPECT_EQ(restarted.get("big")->i, big);
  EXPECT_EQ(restarted.get("low")->i, low);
}

// A full disk, made with a file-size limit: the failed write is kept in memory and goes out with the
// next write that fits.
TEST_F(PrefsStoreTest, WriteThatFailsIsKeptAndRetried) {
  dl::PrefsStore store(path_);
  store.setInt("level", 5);
  // A write past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write fail with an error the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, so it can be raised again without privileges. At 64 KB the 256 KB
  // value below cannot fit.
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  store.setString("big", std::string(256 * 1024, 'x'));
  // Small enough to fit alone, yet the disk still shows 5 below: it waits together with the big
  // value.
  store.setInt("level", 6);
  // The limit holds for the whole process, so it is lifted before anything else has to write a
  // file.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(store.getString("big", "").size(), 256u * 1024);
  EXPECT_EQ(dl::PrefsStore(path_).getInt("level", 0), 5) << "nothing reached the disk while it was full";

  // This write carries the two kept ones out with it.
  store.setInt("other", 1);
  dl::PrefsStore restarted(path_);
  EXPECT_EQ(restarted.getString("big", "").size(), 256u * 1024);
  EXPECT_EQ(restarted.getInt("level", 0), 6);
  EXPECT_EQ(g_log.size(), 1u);
}

}  // namespace
