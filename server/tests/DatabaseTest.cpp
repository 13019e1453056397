#include <sodium.h>
#include <sqlite3.h>

#include <thread>
#include <vector>

#include "server/Schema.h"
#include "server/TokenSecret.h"
#include "server/tests/CloudFixture.h"

using nlohmann::json;

namespace {

std::int64_t versionOf(Database& db) {
  std::int64_t version = -1;
  db.read([&](Database& d) {
    auto q = d.prepare("SELECT version FROM schema_version");
    if (q.step()) version = q.integer(0);
  });
  return version;
}

void sqlite(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string plainHash(const std::string& token) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  std::string hex;
  for (unsigned char c : out) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  return hex;
}

// The token secret for one test, set back to none after it.
struct KeyFor {
  explicit KeyFor(const std::string& secret) { Secrets::setTokenKey(secret); }
  ~KeyFor() { Secrets::setTokenKey(""); }
};

}  // namespace

using DatabaseTest = CloudOnEveryBackend;

// A file of the shape the server kept before its schema had versions is taken for version 1 and
// brought up to date; the ID token it held (hashed without a key then) still signs its player in.
TEST(SchemaTest, AnUnversionedFileIsAdoptedAndItsTokensKeepWorking) {
  ASSERT_TRUE(Secrets::init());
  const auto dir = std::filesystem::temp_directory_path() / ("dustline-schema-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "old.db").string();
  const std::string token = "an-id-token-of-before";
  const std::string tables = R"(
    CREATE TABLE accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
      password_hash TEXT NOT NULL, created INTEGER NOT NULL);
    CREATE TABLE sessions (id INTEGER PRIMARY KEY, uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
      created INTEGER NOT NULL);
    CREATE TABLE tokens (hash BLOB PRIMARY KEY, session INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
      kind TEXT NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE increment_requests (uid TEXT NOT NULL, id TEXT NOT NULL, reply TEXT NOT NULL, at INTEGER NOT NULL,
      PRIMARY KEY (uid, id)) WITHOUT ROWID;
    INSERT INTO accounts VALUES ('uid-1', 'old@dustline.example', 'Old', 'x', 1);
    INSERT INTO sessions (id, uid, created) VALUES (1, 'uid-1', 1);
    INSERT INTO tokens VALUES (X')" +
                             plainHash(token) + R"(', 1, 'id', 4000000000);)";
  sqlite(file, tables.c_str());
  {
    KeyFor key(TokenSecret::besideFile(file));
    EXPECT_EQ(std::filesystem::status(file + ".secret").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Database db(file);
    EXPECT_EQ(versionOf(db), Schema::kVersion);
    const auto user = Accounts(db, [] { return std::int64_t{1'800'000'000}; }).userForIdToken(token);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->email, "old@dustline.example");
  }
  {
    KeyFor key("another secret of many bytes");
    Database again(file);
    EXPECT_FALSE(Accounts(again, [] { return std::int64_t{1'800'000'000}; }).userForIdToken(token))
        << "the hashes are keyed: another secret checks no token";
  }
  std::filesystem::remove_all(dir);
}

// Opening again changes nothing; a schema newer than the server's stops it rather than be misread.
TEST_P(DatabaseTest, MigratesOnceAndRefusesANewerSchema) {
  EXPECT_EQ(versionOf(database()), Schema::kVersion);
  database().write([](Database& d) { d.exec("INSERT INTO tree (path, value) VALUES ('a/b', '1')"); });
  {
    Database again(dbPath());
    EXPECT_EQ(versionOf(again), Schema::kVersion);
  }
  database().write([](Database& d) { d.exec("UPDATE schema_version SET version = 99"); });
  try {
    Database newer(dbPath());
    ADD_FAILURE() << "a newer schema was opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("version 99, newer"), std::string::npos) << e.what();
  }
}

// Writes of one row from many threads of two servers at once all count: a write that lost the
// race runs again.
TEST_P(DatabaseTest, RacingWritesAllCount) {
  const json player = signUp("racer@dustline.example");
  const User user{player["localId"], "racer@dustline.example", "Player"};
  Database second(dbPath());
  Games other(
      second, [] { return std::int64_t{1'800'000'000}; }, GameSettings::load(DUSTLINE_CLOUD_GAMES));
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  std::atomic<int> failed{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      Games& server = t % 2 ? other : games();
      for (int i = 0; i < kEach; ++i)
        if (server.increment(user, "achievement_2k_confirmed", {{"steps", 1}}).status != 200) ++failed;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  const Answer list = call("GET", "/v1/games/achievements", "", player["idToken"]);
  for (const auto& a : list.body["achievements"]) {
    if (a["id"] == "achievement_2k_confirmed") {
      EXPECT_EQ(a["currentSteps"], kThreads * kEach);
    }
  }
}

// Writes of one record from threads of two servers at once: PATCHes of the same child and PUTs
// of the whole record meet on the same rows, yet none fails and every PATCH's own child stays
// unless a later PUT replaced it.
TEST_P(DatabaseTest, RacingWritesOfOneRecordAllGoThrough) {
  Database second(dbPath());
  JsonTree here(database()), there(second);
  const JsonTree::Path record{"server_1", "users", "racer@dustline_example"};
  constexpr int kThreads = 4, kEach = 30;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      JsonTree& tree = t % 2 ? there : here;
      for (int i = 0; i < kEach; ++i) {
        const std::string n = std::to_string(i);
        try {
          if (t == 0 && i % 10 == 9) {
            tree.put(record, {{"coins", "put-" + n}});
          } else {
            tree.patch(record, {{"coins", std::to_string(t) + "-" + n}, {"w" + std::to_string(t), n}});
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
          ++failed;
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  const json stored = here.get(record);
  ASSERT_TRUE(stored.contains("coins")) << stored.dump();
  for (int t = 1; t < kThreads; ++t) {
    const std::string key = "w" + std::to_string(t);
    if (stored.contains(key)) {
      EXPECT_EQ(stored[key], std::to_string(kEach - 1)) << stored.dump();
    }
  }
}

// PostgreSQL gone and back (its connections cut): a request that meets a cut link answers 503 in
// JSON, the link is opened again, and the server goes on.
using LostConnectionTest = CloudOnEveryBackend;

TEST_P(LostConnectionTest, AnswersOne503AndIsReopened) {
  const json player = signUp("steady@dustline.example");
  const std::string record = node("server_1/users/steady@dustline_example/coins", player["idToken"]);
  ASSERT_EQ(call("PUT", record, "\"5\"").status, 200);
  ASSERT_TRUE(postgres()->cutOthers());
  int served = 0;
  for (int i = 0; i < 20 && served < 3; ++i) {
    const Answer a = call("GET", record);
    if (a.status == 200) {
      ++served;
      EXPECT_EQ(a.body, "5");
    } else {
      EXPECT_EQ(a.status, 503);
      EXPECT_EQ(a.body["error"]["code"], 503) << a.body.dump();
    }
  }
  EXPECT_EQ(served, 3);
  EXPECT_EQ(call("PUT", record, "\"6\"").status, 200);
  EXPECT_EQ(call("GET", record).body, "6");
}

INSTANTIATE_TEST_SUITE_P(, DatabaseTest, kEveryBackend, backendName);
// SQLite has no connection to lose.
INSTANTIATE_TEST_SUITE_P(, LostConnectionTest, ::testing::Values(Backend::Postgres), backendName);
