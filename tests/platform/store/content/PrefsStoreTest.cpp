/*
 * Tests the saved settings against real SQLite files in a temporary directory made for each test.
 * The usual pattern is to write with one store, let it close or leave it open, and then open a
 * second store on the same path to see what truly reached the disk. Damage is made behind the
 * store's back: bytes overwritten, files cut, SQL run on a separate connection, a size limit
 * standing in for a full disk, or a lock held by another connection. Log lines are captured in a
 * shared list, since how often the store complains is part of what is tested.
 */
#include "platform/store/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "RawSave.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Shared by all tests in the process; the fixture empties it before each one, so counts of lines
// refer to the current test.
std::vector<std::string> g_log;
void captureLog(const std::string& line) { g_log.push_back(line); }

// A file that cannot be opened reads as an empty string. Binary mode matters because callers
// compare whole files byte by byte.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fixed seed gives the same bytes on each run, so a garbage file that fails a test fails it
// again.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// A real save big enough to span several pages: keys k000.. in order, each value long.
constexpr int kRows = 60;
// Three padded digits make the key exactly four characters long, and SaveFileTest relies on that
// length to tell these rows from the ones added by SQL.
std::string rowKey(int i) {
  char key[8];
  std::snprintf(key, sizeof key, "k%03d", i);
  return key;
}
// Each value can be worked out from its row number, so a salvaged row can be checked without
// keeping a list. Row 27 is 500 times 'b' followed by "27"; the number tells it from row 1, which
// has the same letter. Sixty such rows come to about 30 KB.
std::string rowValue(int i) { return std::string(500, static_cast<char>('a' + i % 26)) + std::to_string(i); }
// The store is closed on return, so callers can damage the file without an open connection writing
// to it.
void writeRealSave(const std::string& path) {
  dl::PrefsStore store(path);
  for (int i = 0; i < kRows; ++i) store.setString(rowKey(i), rowValue(i));
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters in place, so it needs a writable buffer,
    // and the string holds the real directory afterwards.
    std::string pattern = (fs::temp_directory_path() / "dustline-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (fs::path(dir_) / "prefs.db").string();
    g_log.clear();
    dl::setLogSink(captureLog);
  }
  void TearDown() override {
    // The sink is detached before the directory goes, so nothing logged between tests lands in the
    // list.
    dl::setLogSink(nullptr);
    fs::remove_all(dir_);
  }

  std::string dir_;
  std::string path_;
};

TEST_F(PrefsStoreTest, ValuesOfEachTypeSurviveARestart) {
  // The first store lives in an inner block: its end closes the file, and the values checked below
  // come from a fresh load rather than from memory.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    dl::PrefsStore store(path_);
    store.setInt("min", std::numeric_limits<int>::min());
    store.setInt("max", std::numeric_limits<int>::max());
    store.setFloat("tenth", 0.1f);
    store.setFloat("inf", -std::numeric_limits<float>::infinity());
    store.setFloat("nan", nan);
    store.setString("empty", "");
    // The length is given because a plain literal would end at the zero byte and store just "a".
    store.setString("nul", std::string("a\0b", 3));
    store.setString("text", "Ünïcödé 🎮 'quoted' \"double\"");
  }
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.getInt("min", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("max", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(store.getFloat("tenth", 0), 0.1f);
  EXPECT_EQ(store.getFloat("inf", 0), -std::numeric_limits<float>::infinity());
  // NaN is unequal to itself, so an equality check would fail even on a correct value.
  EXPECT_TRUE(std::isnan(store.getFloat("nan", 0)));
  EXPECT_EQ(store.getString("empty", "def"), "");
  EXPECT_EQ(store.getString("nul", ""), std::string("a\0b", 3));
  EXPECT_EQ(store.getString("text", ""), "Ünïcödé 🎮 'quoted' \"double\"");
  // Keys come back sorted, not in the order they were set.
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
    // Values start at 1 so that a key which was lost, and gives the default 0, cannot pass for the
    // first one.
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
    // A read as another type gives the default and does not convert: the stored 3 is returned
    // neither as 3.0 nor as "3". The failed reads leave the value alone until setString replaces
    // it.
    EXPECT_EQ(store.getFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("k", "def"), "def");
    store.setString("k", "now text");
  }
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.getInt("k", -1), -1);
  EXPECT_EQ(store.getString("k", ""), "now text");
  EXPECT_EQ(store.keys(), std::vector<std::string>{"k"});
}

TEST_F(PrefsStoreTest, DeleteAllClearsEverythingForGood) {
  {
    dl::PrefsStore store(path_);
    store.setInt("level", 4);
    store.setString("name", "Ana");
    EXPECT_TRUE(store.hasKey("level"));
    // Keys are case-sensitive.
    EXPECT_FALSE(store.hasKey("Level"));
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_EQ(store.getInt("level", 1), 1);
  }
  {
    dl::PrefsStore store(path_);
    EXPECT_TRUE(store.keys().empty());
    store.setInt("after", 9);
  }
  EXPECT_EQ(dl::PrefsStore(path_).getInt("after", 0), 9);
}

TEST_F(PrefsStoreTest, EveryWriteIsOnDiskWhenItReturns) {
  dl::PrefsStore running(path_);
  running.setInt("gold", 120);
  // A second store opens the same file while the first is still running, so the value must already
  // be committed; closing the first store cannot be what saves it.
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
  const std::string path = dir_ + "/missing-dir/prefs.db";
  dl::PrefsStore store(path);
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a", 0), 1);
  // One line is logged although both the opening and a write took place, and it names the path.
  // Nothing is set aside, because there was no file to move.
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find(path), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(store.setAsidePath(), "");
}

size_t pageSize(const std::string& bytes) {
  // SQLite keeps its page size in bytes 16 and 17 of the file, high byte first: 0x10 and 0x00 give
  // 4096. The caller must pass at least 18 bytes.
  return (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
}

// A real save with `page` (counted from 1) zeroed: the rows on it are lost, the others stay readable.
void zeroPage(const std::string& path, int page) {
  writeRealSave(path);
  std::string bytes = readBytes(path);
  const size_t size = pageSize(bytes);
  ASSERT_GE(bytes.size() / size, 6u) << "the fixture must span several pages";
  // Page numbers start at 1, so page 5 of 4096 bytes begins at offset 16384. A page of 0 selects
  // the last one, whatever the file's length.
  const size_t at = page > 0 ? (page - 1) * size : bytes.size() - size;
  std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size), '\0');
  writeBytes(path, bytes);
}

void truncateRealSave(const std::string& path, double share) {
  writeRealSave(path);
  fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(fs::file_size(path)) * share));
}

// Works through its own connection, bypassing the store's checks, and closes it before returning
// so that a store opened next meets no lock from here. The error text belongs to SQLite and is
// released with sqlite3_free, which accepts null.
void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A real save plus rows written behind the store's back.
void realSaveWith(const std::string& path, const std::string& sql) {
  writeRealSave(path);
  runSql(path, sql);
}

// A rollback journal of another database, caught while its transaction was open, beside a real save.
void staleJournal(const std::string& path) {
  writeRealSave(path);
  const std::string other = path + ".other";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // The journal must exist as a file with content while the transaction is open. The six rows of
  // 3000 bytes give the update and the delete old pages to record, and the one-page cache pushes
  // changes out of memory instead of holding them until commit.
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); INSERT INTO t SELECT zeroblob(3000) FROM "
               "(SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6);"
               "BEGIN; UPDATE t SET x = zeroblob(100); PRAGMA cache_size=1; DELETE FROM t;",
               nullptr, nullptr, nullptr);
  // Copied before the close, because closing rolls the open transaction back and removes the
  // journal.
  fs::copy_file(other + "-journal", path + "-journal");
  sqlite3_close(db);
  fs::remove(other);
}

// A save written the old way, with a rollback journal, by a build before the write-ahead log.
void rollbackJournalSave(const std::string& path) {
  writeRealSave(path);
  // The switch is stored in the database file itself, so the next program to open it finds a save
  // that does not use the write-ahead log.
  runSql(path, "PRAGMA journal_mode=DELETE");
}

// "<path>.damaged-YYYYMMDD-HHMMSS"
bool isAsideName(const std::string& name, const std::string& path) {
  const std::string head = path + ".damaged-";
  // The stamp takes 15 characters: eight digits, a dash and six digits.
  if (name.size() != head.size() + 15 || name.compare(0, head.size(), head) != 0) return false;
  // Counted from the start of the stamp, position 8 must be the dash and the others digits.
  for (size_t i = head.size(); i < name.size(); ++i)
    if (i - head.size() == 8 ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

struct FileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  int keepsAtLeast;  // rows of the real save that must come back
  bool setAside;     // the file is moved aside
};
// GoogleTest finds this by the argument's type and shows the case's name instead of the raw bytes
// of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

using P = const std::string&;
// The row counts are lower bounds, as the exact loss depends on how rows fall on pages. A value
// takes over 500 bytes, so a page of 4096 holds at most 8 of them, hence kRows - 8 when one page
// is zeroed. Files that are sound but hold odd rows or extra tables stay in place, while those
// with broken structure, or that are not usable regular files, are moved aside.
const FileCase kFiles[] = {
    {"ZeroLength", [](P p) { writeBytes(p, ""); }, 0, false},
    {"TextFile", [](P p) { writeBytes(p, "level=3\nname=Ana\n"); }, 0, true},
    {"GarbageBytes", [](P p) { writeBytes(p, randomBytes(8192, 1)); }, 0, true},
    {"SqliteHeaderThenGarbage", [](P p) { writeBytes(p, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2)); },
     0, true},
    {"TruncatedToTheHeader", [](P p) { truncateRealSave(p, 0.003); }, 0, true},
    {"TruncatedToAQuarter", [](P p) { truncateRealSave(p, 0.25); }, 4, true},
    {"TruncatedToAHalf", [](P p) { truncateRealSave(p, 0.5); }, 20, true},
    {"LastPageCutShort", [](P p) { truncateRealSave(p, 0.97); }, 45, true},
    {"HeaderPageSizeDamaged",
     [](P p) {
       writeRealSave(p);
       std::string b = readBytes(p);
       // The page size becomes 0x7f13, or 32531, which is not a power of two and so no valid
       // SQLite page size. The pages themselves are untouched.
       b[16] = 0x7f, b[17] = 0x13;
       writeBytes(p, b);
     },
     0, true},
    {"MiddlePageZeroed", [](P p) { zeroPage(p, 5); }, kRows - 8, true},
    {"LastPageZeroed", [](P p) { zeroPage(p, 0); }, kRows - 8, true},
    {"AnotherSchema",
     [](P p) { runSql(p, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')"); }, 0, true},
    {"SomeoneElsesTablesToo", [](P p) { realSaveWith(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)"); },
     kRows, false},
    {"RowWithAWrongKind", [](P p) { realSaveWith(p, "INSERT INTO prefs VALUES('k0005x', 9, 1)"); }, kRows, false},
    {"WrongColumnTypes",
     [](P p) {
       // The added keys are not four characters long, so the test's loop passes over them and the
       // sixty real rows are counted alone. The same holds for the other cases that insert into a
       // real save.
       realSaveWith(p,
                    "INSERT INTO prefs VALUES(x'6b30', 0, 1), ('k0a', 'text', 1), ('k0b', 0, 'text'), ('k0c', 2, 5)");
     },
     kRows, false},
    {"HugeValues",
     [](P p) {
       // The integer is 2 to the power of 40, wider than an int, and the text is five million
       // characters long.
       realSaveWith(p, "INSERT INTO prefs VALUES('k0a', 0, 1099511627776), ('k0b', 2, printf('%.*c', 5000000, 'x'))");
     },
     kRows, false},
    {"Directory", [](P p) { fs::create_directory(p); }, 0, true},
    {"NamedPipe", [](P p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 0, true},
    {"DanglingLink", [](P p) { fs::create_symlink(p + ".gone", p); }, 0, true},
    {"LinkToDevNull", [](P p) { fs::create_symlink("/dev/null", p); }, 0, true},
    {"ReadOnlyFile",
     [](P p) {
       writeRealSave(p);
       fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
     },
     kRows, geteuid() != 0},
    {"StaleRollbackJournal", staleJournal, kRows, false},
    {"JournalIsADirectory",
     [](P p) {
       writeRealSave(p);
       fs::create_directory(p + "-journal");
     },
     kRows, false},
    {"LogIsADirectory",
     [](P p) {
       writeRealSave(p);
       // The names with -journal and -wal are the ones SQLite uses beside the database, so a
       // directory there stands in its way although the save is intact.
       fs::create_directory(p + "-wal");
     },
     kRows, false},
    {"SavedWithARollbackJournal", rollbackJournalSave, kRows, false},
};

// Adds the file case to the fixture, so each case gets its own temporary directory and an empty
// log.
class SaveFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<FileCase> {};

// Every file starts, gives back the rows it still holds (and never a wrong one), and saves afterwards.
TEST_P(SaveFileTest, StartsKeepsWhatCanBeReadAndSavesAfterwards) {
  GetParam().make(path_);
  // Checks the path itself without following links. The contents are read for regular files alone,
  // since reading a named pipe with no writer would block the test.
  const bool regular = fs::is_regular_file(fs::symlink_status(path_));
  const std::string original = regular ? readBytes(path_) : "";
  std::string aside;
  {
    dl::PrefsStore store(path_);
    aside = store.setAsidePath();
    int kept = 0;
    for (const std::string& key : store.keys()) {
      // Skips rows that the cases added themselves. What remains must match its number exactly:
      // k007 has to hold the value of row 7, so a row salvaged under the wrong key or cut short
      // fails here.
      if (key.size() != 4 || key[0] != 'k') continue;
      EXPECT_EQ(store.getString(key, ""), rowValue(std::stoi(key.substr(1)))) << key;
      ++kept;
    }
    EXPECT_GE(kept, GetParam().keepsAtLeast);
    RecordProperty("rows_kept", kept);
    EXPECT_TRUE(store.onDisk());
    // The player gets no notice, even when the file was damaged, as long as the store can save to
    // disk.
    EXPECT_EQ(store.takeNotice(), "");
    store.setInt("fresh", 7);
  }
  EXPECT_EQ(!aside.empty(), GetParam().setAside) << aside;
  if (!aside.empty()) {
    EXPECT_TRUE(isAsideName(aside, path_)) << aside;
    if (regular) {
      EXPECT_EQ(readBytes(aside), original) << "the set-aside file is kept as it was";
    }
    // Moving a file aside costs one log line, and that line tells where it went.
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find(aside), std::string::npos);
  }
  // Lines from the first start are left out of the check below. The second start may log skipped
  // rows again, because rows that do not decode can still be in a file that was kept in place.
  const size_t lines = g_log.size();
  dl::PrefsStore reopened(path_);
  EXPECT_EQ(reopened.getInt("fresh", 0), 7);
  EXPECT_EQ(reopened.setAsidePath(), "");
  for (size_t i = lines; i < g_log.size(); ++i) EXPECT_NE(g_log[i].find("skipped"), std::string::npos) << g_log[i];
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
  // A log file may remain beside the save but must be empty, so the main file holds all the data
  // on its own.
  EXPECT_EQ(fs::exists(path_ + "-wal") ? fs::file_size(path_ + "-wal") : 0u, 0u)
      << "the log is folded in after each write";
}

// GoogleTest builds test names from these, so case names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, SaveFileTest, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(PrefsStoreTest, RowsThatDoNotDecodeAreSkippedInOneLogLine) {
  // Both rows are left out of keys(), and they share one log line with the count 2 rather than
  // taking a line each.
  realSaveWith(path_, "INSERT INTO prefs VALUES('a', 9, 1), ('b', 0, 'text')");
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.keys().size(), static_cast<size_t>(kRows));
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("skipped 2 rows"), std::string::npos) << g_log[0];
}

TEST_F(PrefsStoreTest, AStaleJournalIsSetAsideNotPlayedBack) {
  staleJournal(path_);
  // Read before the store opens, because opening moves the journal to another name.
  const std::string journal = readBytes(path_ + "-journal");
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.keys().size(), static_cast<size_t>(kRows));
  ASSERT_EQ(g_log.size(), 1u);
  const std::string aside = path_ + "-journal.damaged-";
  bool kept = false;
  for (auto& e : fs::directory_iterator(dir_))
    if (e.path().string().rfind(aside, 0) == 0) kept = readBytes(e.path().string()) == journal;
  EXPECT_TRUE(kept) << g_log[0];
}

// A start cut off in the middle of a salvage: the fresh save is only ever put in place complete.
TEST_F(PrefsStoreTest, ASalvageCutOffIsFinishedOrDoneAgain) {
  // There is a complete fresh save and nothing at the real path, the state between moving the
  // damaged file away and renaming the new one into place. The store must adopt it with all its
  // rows.
  writeRealSave(path_ + ".fresh");
  {
    dl::PrefsStore store(path_);  // cut off after the damaged file went aside
    EXPECT_EQ(store.keys().size(), static_cast<size_t>(kRows));
    EXPECT_FALSE(fs::exists(path_ + ".fresh"));
  }
  writeBytes(path_, "damaged");
  // This time the fresh file is unfinished and the damaged one is still in place, so the leftover
  // has to be discarded and the salvage begun again from the damaged file.
  writeBytes(path_ + ".fresh", "");  // cut off while the fresh save was being made
  dl::PrefsStore store(path_);
  EXPECT_NE(store.setAsidePath(), "");
  EXPECT_FALSE(fs::exists(path_ + ".fresh"));
  store.setInt("a", 1);
  EXPECT_EQ(dl::PrefsStore(path_).getInt("a", 0), 1);
}

// With the data dir unwritable the player keeps what the save holds, in memory, and is told.
TEST_F(PrefsStoreTest, AnUnwritableDirKeepsTheSaveInMemoryAndSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  writeRealSave(path_);
  // The directory can still be listed and entered but no file can be made in it, which also rules
  // out SQLite's helper files and moving the save aside.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  {
    dl::PrefsStore store(path_);
    EXPECT_EQ(store.keys().size(), static_cast<size_t>(kRows));
    EXPECT_FALSE(store.onDisk());
    // takeNotice hands the text over and clears it, so the second call comes back empty.
    EXPECT_NE(store.takeNotice(), "");
    EXPECT_EQ(store.takeNotice(), "") << "said once";
  }
  // Write permission is given back before TearDown, which could not delete the directory's
  // contents otherwise.
  fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(PrefsStoreTest, NothingOfABatchIsOnDiskBeforeItEndsAndAllOfItAfter) {
  dl::PrefsStore store(path_);
  store.setInt("coins", 1300);
  {
    dl::PrefsStore::Batch change(store);
    store.setInt("coins", 700);
    {
      // Batches nest: the end of the inner one commits nothing, as the second store below still
      // sees 1300 and no g0damage. Both values appear together when the outer one ends.
      dl::PrefsStore::Batch inner(store);
      store.setInt("g0damage", 0);
    }
    EXPECT_EQ(store.getInt("g0damage", -1), 0) << "reads see the batch at once";
    dl::PrefsStore other(path_);
    EXPECT_EQ(other.getInt("coins", 0), 1300);
    EXPECT_FALSE(other.hasKey("g0damage"));
  }
  dl::PrefsStore other(path_);
  EXPECT_EQ(other.getInt("coins", 0), 700);
  EXPECT_EQ(other.getInt("g0damage", -1), 0);
}

TEST_F(PrefsStoreTest, SaveRemovedWhileRunningIsWrittenAnewFromMemory) {
  dl::PrefsStore store(path_);
  store.setInt("level", 5);
  // The file vanishes while the store is open. The next write must bring back level too, not just
  // gold, since the new file starts with nothing in it.
  fs::remove(path_);
  store.setInt("gold", 30);
  EXPECT_EQ(store.getInt("level", 0), 5);
  EXPECT_EQ(store.getInt("gold", 0), 30);
  EXPECT_EQ(g_log.size(), 1u);

  dl::PrefsStore restarted(path_);
  EXPECT_EQ(restarted.getInt("level", 0), 5);
  EXPECT_EQ(restarted.getInt("gold", 0), 30);
}

// A value beyond an int, left by another program: read whole, never cut to its low 32 bits, and
// written back whole when the store has to write everything anew.
TEST_F(PrefsStoreTest, SixtyFourBitIntsAreReadWholeAndKeptWhole) {
  // Both lie outside the range of an int. Cut to its low 32 bits, 3000000000 would turn into
  // -1294967296, a plausible but wrong number.
  const std::int64_t big = 3000000000, low = -3000000000;
  {
    dl::PrefsStore store(path_);
    store.setInt("big", 0);
    store.setInt("low", 0);
    store.setInt("small", 7);
  }
  // setInt takes an int and cannot store these values, so the rows are made first and then widened
  // in the file while no store is open.
  overwriteStoredInt(path_, "big", big);
  overwriteStoredInt(path_, "low", low);
  dl::PrefsStore store(path_);
  EXPECT_EQ(store.setAsidePath(), "") << "a wide value is a value, not damage";
  EXPECT_TRUE(g_log.empty());
  ASSERT_TRUE(store.get("big"));
  EXPECT_EQ(store.get("big")->i, big);
  EXPECT_EQ(store.get("low")->i, low);
  // get() returns the full number, while getInt clamps it to the nearest int: 3000000000 reads as
  // 2147483647. The clamped value must not replace the wide one in memory, or the rewrite below
  // would save it.
  EXPECT_EQ(store.getInt("big", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(store.getInt("low", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("small", 0), 7);

  fs::remove(path_);
  store.setInt("small", 8);  // the save is written anew from memory
  dl::PrefsStore restarted(path_);
  ASSERT_TRUE(restarted.get("big"));
  EXPECT_EQ(restarted.get("big")->i, big);
  EXPECT_EQ(restarted.get("low")->i, low);
}

// A full disk, made with a file-size limit, for as long as it lives.
class FullDisk {
 public:
  // The limit holds for the whole process and for any file it writes, SQLite's log included, so
  // tests keep this object's life short.
  FullDisk() {
    // Going past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write fails with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    // Lowers the soft limit and leaves the hard one alone, so the destructor may raise it again
    // without privileges. At 64 KB small writes still fit, while the 256 KB strings in these tests
    // cannot.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

// The failed write is kept in memory, goes out with the next write that fits, and the player is
// told once when trying again has failed too.
TEST_F(PrefsStoreTest, WriteThatFailsIsKeptAndRetried) {
  dl::PrefsStore store(path_);
  store.setInt("level", 5);
  {
    FullDisk full;
    store.setString("big", std::string(256 * 1024, 'x'));
    EXPECT_EQ(store.takeNotice(), "") << "one failure is not told yet";
    // This value is tiny, but the pending big one goes with it, so the write fails again. That
    // second failure in a row produces the notice; the third stays quiet.
    store.setInt("level", 6);
    EXPECT_NE(store.takeNotice(), "");
    store.setInt("level", 7);
    EXPECT_EQ(store.takeNotice(), "") << "told once";
  }
  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(store.getString("big", "").size(), 256u * 1024);
  // A separate store reads the older 5, while the running one holds 7 in memory.
  EXPECT_EQ(dl::PrefsStore(path_).getInt("level", 0), 5) << "nothing reached the disk while it was full";

  // The limit is gone, and writing an unrelated key also carries out what was pending: big and the
  // latest level.
  store.setInt("other", 1);
  dl::PrefsStore restarted(path_);
  EXPECT_EQ(restarted.getString("big", "").size(), 256u * 1024);
  EXPECT_EQ(restarted.getInt("level", 0), 7);
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(PrefsStoreTest, WhatFailedIsTriedOnceMoreWhenTheGameQuits) {
  {
    dl::PrefsStore store(path_);
    store.setInt("level", 5);
    {
      // Ends before the store does, so the store's destructor finds room again and its last
      // attempt succeeds with no further set call.
      FullDisk full;
      store.setString("big", std::string(256 * 1024, 'x'));
      store.setInt("level", 6);
    }
  }
  dl::PrefsStore restarted(path_);
  EXPECT_EQ(restarted.getInt("level", 0), 6);
  EXPECT_EQ(restarted.getString("big", "").size(), 256u * 1024);
}

TEST_F(PrefsStoreTest, ABatchThatCannotBeWrittenLeavesNoneOfItOnDisk) {
  dl::PrefsStore store(path_);
  store.setInt("coins", 1300);
  {
    FullDisk full;
    // Declared after the disk limit and therefore destroyed first: the commit at the end of the
    // batch runs while the disk is still full. With the two lines swapped it would succeed.
    dl::PrefsStore::Batch change(store);
    store.setInt("coins", 700);
    store.setString("big", std::string(256 * 1024, 'x'));
  }
  dl::PrefsStore other(path_);
  EXPECT_EQ(other.getInt("coins", 0), 1300);
  EXPECT_FALSE(other.hasKey("big"));
}

// The cloud writes wait in the same commit as the values they mirror: a batch that cannot be
// written leaves neither on disk, and goes out whole with the next write that works.
TEST_F(PrefsStoreTest, CloudWritesGoInTheCommitOfTheirBatchOrNotAtAll) {
  dl::PrefsStore store(path_);
  store.setInt("coins", 1300);
  {
    FullDisk full;
    dl::PrefsStore::Batch change(store);
    store.setInt("coins", 700);
    // Queued between two values of the same batch; the big string after it makes the whole commit
    // fail, taking this entry with it.
    store.queueCloud("server_1/users/a/coins", "\"700\"");
    store.setString("big", std::string(256 * 1024, 'x'));
  }
  EXPECT_EQ(store.cloudOutbox().count(""), 1) << "kept in memory, as the value is";
  {
    dl::PrefsStore other(path_);
    EXPECT_EQ(other.getInt("coins", 0), 1300);
    EXPECT_EQ(other.cloudOutbox().count(""), 0);
  }
  store.setInt("other", 1);
  dl::PrefsStore restarted(path_);
  EXPECT_EQ(restarted.getInt("coins", 0), 700);
  ASSERT_EQ(restarted.cloudOutbox().count(""), 1);
  EXPECT_EQ(restarted.cloudOutbox().under("")[0].value, "\"700\"");
  // The outbox is stored apart from the settings, so its entries do not show up in keys().
  EXPECT_EQ(restarted.keys(), (std::vector<std::string>{"big", "coins", "other"})) << "no cloud write is a key";
}

}  // namespace

namespace {
// Another program's write lock on the save, for as long as it lives.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // In write-ahead mode an exclusive transaction keeps other writers out but still lets them
    // read, so a store that opens during the lock can load the values. Callers check ok() first,
    // since without the lock the test would prove nothing.
    ok_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~ForeignLock() { release(); }
  bool ok() const { return ok_; }
  // Can be called more than once: the pointer is cleared, so the destructor does nothing after an
  // early release.
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

bool logHas(const std::string& words) {
  for (const std::string& line : g_log)
    if (line.find(words) != std::string::npos) return true;
  return false;
}
}  // namespace

// Played on from memory while locked, told once; the first try after the lock goes writes the
// session's keys over the file's and keeps the file's others; a wipe in the session goes first.
TEST_F(PrefsStoreTest, ASaveLockedAtStartIsWrittenOnceTheLockGoes) {
  for (const bool wiped : {false, true}) {
    SCOPED_TRACE(wiped ? "wiped meanwhile" : "set meanwhile");
    // Each pass starts from a new file, or the wiped pass would begin with keys left by the first.
    fs::remove(path_);
    {
      dl::PrefsStore before(path_);
      before.setInt("coins", 100);
      before.setInt("prog", 7);
    }
    // Taken after the first store has closed, so that store's own connection cannot stand in the
    // way of the lock.
    ForeignLock lock(path_);
    ASSERT_TRUE(lock.ok());
    dl::PrefsStore store(path_);
    EXPECT_TRUE(store.waitingForLock());
    EXPECT_EQ(store.getInt("prog", 0), 7) << "what could be read is played on";
    EXPECT_NE(store.takeNotice().find("in use by another program"), std::string::npos);
    // The wipe comes before the new value: coins must survive as 555, while prog, known just from
    // the file, must be gone after the merge.
    if (wiped) store.deleteAll();
    store.setInt("coins", 555);
    store.retry(0);
    EXPECT_TRUE(store.waitingForLock());
    EXPECT_EQ(store.takeNotice(), "") << "told once";
    lock.release();
    // The lock is already free here, so staying in the waiting state shows that the interval holds
    // the attempt back, not the lock. The call after this one goes past the interval and gets
    // through.
    store.retry(dl::PrefsStore::kRetrySeconds / 2);
    EXPECT_TRUE(store.waitingForLock()) << "no try before its time";
    store.retry(dl::PrefsStore::kRetrySeconds * 2);
    ASSERT_FALSE(store.waitingForLock());
    EXPECT_NE(store.takeNotice().find("free again"), std::string::npos);
    EXPECT_TRUE(logHas("is free again"));
    store.setInt("mis1", 3);
    // The main file is copied without its log and opened under another name. What the copy shows
    // is therefore in the database file itself, and the check does not touch the store's own file.
    const std::string copy = path_ + ".check";
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
    dl::PrefsStore onDisk(copy);
    EXPECT_EQ(onDisk.getInt("coins", 0), 555);
    // Without a wipe the file's 7 is kept, as the session did not set prog; with one the key is
    // gone and the default 0 comes back.
    EXPECT_EQ(onDisk.getInt("prog", 0), wiped ? 0 : 7);
    EXPECT_EQ(onDisk.getInt("mis1", 0), 3) << "later writes go straight on";
    EXPECT_EQ(store.getInt("prog", 0), wiped ? 0 : 7);
  }
}

TEST_F(PrefsStoreTest, ASaveStillLockedAtQuitSaysItsChangesAreLost) {
  { dl::PrefsStore(path_).setInt("coins", 1); }
  // Held across the whole life of the next store, from its opening to its destructor, so its
  // change to 2 has no moment to reach the disk.
  ForeignLock lock(path_);
  ASSERT_TRUE(lock.ok());
  { dl::PrefsStore(path_).setInt("coins", 2); }
  EXPECT_TRUE(logHas("still in use by another program"));
  lock.release();
  // After the release the file still holds the 1 from before the lock.
  EXPECT_EQ(dl::PrefsStore(path_).getInt("coins", 0), 1);
}
