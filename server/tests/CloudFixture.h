#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Accounts.h"
#include "server/Database.h"
#include "server/Games.h"
#include "server/HttpApi.h"
#include "server/HttpServer.h"
#include "server/JsonTree.h"
#include "server/Secrets.h"
#include "server/tests/PgScratch.h"

// Where a test's database lives.
enum class Backend { Sqlite, Postgres };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

inline void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Sqlite ? "Sqlite" : "Postgres"); }

// A whole server on a free loopback port, on a fresh database, with a clock the test moves. The
// database is an SQLite file unless a suite runs on every backend (CloudOnEveryBackend).
class CloudFixture : public ::testing::Test {
 protected:
  // Status -1 with a null body means that no response came.
  struct Answer {
    int status = 0;
    nlohmann::json body;
  };

  // Generous unless a test is about the limits themselves.
  Accounts::Throttle throttle{1000, 1000};
  std::atomic<std::int64_t> now{1'800'000'000};
  // The server's limits, for a test to change before SetUp.
  HttpServer::Settings serverSettings;

  void SetUp() override {
    ASSERT_TRUE(Secrets::init());
    dir_ = std::filesystem::temp_directory_path() /
           ("dustline-cloud-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
    if (backend() == Backend::Postgres) {
      pg_ = std::make_unique<PgScratch>();
      if (pg_->url().empty() && pg_->error().empty())
        GTEST_SKIP() << "no DUSTLINE_PG_URL (tests/support/pg_cluster.sh run … sets it)";
      ASSERT_FALSE(pg_->url().empty()) << pg_->error();
    }
    Clock clock = [this] { return now.load(); };
    db_ = std::make_unique<Database>(dbPath());
    accounts_ = std::make_unique<Accounts>(*db_, clock, throttle);
    tree_ = std::make_unique<JsonTree>(*db_);
    games_ = std::make_unique<Games>(*db_, clock, GameSettings::load(DUSTLINE_CLOUD_GAMES));
    api_ = std::make_unique<HttpApi>(*accounts_, *tree_, *games_);
    // As the real server runs: over SQLite the I/O threads answer GETs.
    serverSettings.getsOnIoThreads = backend() == Backend::Sqlite;
    server_ = std::make_unique<HttpServer>(serverSettings);
    api_->install(*server_);
    port_ = server_->listen("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(10);
  }

  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    client_.reset();
    api_.reset();
    games_.reset();
    tree_.reset();
    accounts_.reset();
    db_.reset();
    pg_.reset();
    std::filesystem::remove_all(dir_);
  }

  virtual Backend backend() const { return Backend::Sqlite; }
  // The SQLite file, or the PostgreSQL URL of this test's own schema.
  std::string dbPath() const { return pg_ ? pg_->url() : (dir_ / "cloud.db").string(); }
  Database& database() { return *db_; }

  // Everything the database holds: the SQLite file's bytes with its log, or every row of every
  // table as PostgreSQL writes it out.
  std::string storedText() {
    std::string stored;
    if (!pg_) {
      for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(dbPath() + suffix, std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(in), {});
      }
      return stored;
    }
    db_->read([&](Database& d) {
      std::vector<std::string> tables;
      auto q = d.prepare("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
      while (q.step()) tables.push_back(q.text(0));
      for (const auto& table : tables) {
        auto rows = d.prepare("SELECT t::text FROM " + table + " t");
        while (rows.step()) stored += rows.text(0) + "\n";
      }
    });
    return stored;
  }
  Accounts& accounts() { return *accounts_; }
  Games& games() { return *games_; }
  PgScratch* postgres() { return pg_.get(); }
  int port() const { return port_; }

  // One request; `bearer` goes in the Authorization header.
  Answer call(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& bearer = "") {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    // Any other method name is sent as a POST.
    httplib::Result r = method == "GET"      ? client_->Get(path, headers)
                        : method == "DELETE" ? client_->Delete(path, headers, body, "application/json")
                        : method == "PUT"    ? client_->Put(path, headers, body, "application/json")
                        : method == "PATCH"  ? client_->Patch(path, headers, body, "application/json")
                                             : client_->Post(path, headers, body, "application/json");
    if (!r) return {-1, nullptr};
    // With exceptions off, a body that is not JSON becomes a discarded value instead of ending the
    // test.
    return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
  }

  Answer post(const std::string& path, const nlohmann::json& body, const std::string& bearer = "") {
    return call("POST", path, body.dump(), bearer);
  }

  // A new account; its answer holds idToken, refreshToken and localId.
  nlohmann::json signUp(const std::string& email, const std::string& name = "Player",
                        const std::string& password = "dune-runner-7") {
    const Answer a = post("/v1/accounts:signUp", {{"email", email}, {"password", password}, {"displayName", name}});
    // EXPECT, as the ASSERT macros need a function returning void.
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  }

  // A tree node's address with the ID token as the hosted protocol passes it.
  static std::string node(const std::string& path, const std::string& token = "") {
    // node("a/b", "T") gives /a/b.json?auth=T.
    return "/" + path + ".json" + (token.empty() ? "" : "?auth=" + token);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }

  std::filesystem::path dir_;
  std::unique_ptr<PgScratch> pg_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<JsonTree> tree_;
  std::unique_ptr<Games> games_;
  std::unique_ptr<HttpApi> api_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

// The same tests once over SQLite and once over PostgreSQL; instantiate each suite with
// INSTANTIATE_TEST_SUITE_P(, Suite, kEveryBackend, backendName).
class CloudOnEveryBackend : public CloudFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  Backend backend() const override { return GetParam(); }
};

inline const auto kEveryBackend = ::testing::Values(Backend::Sqlite, Backend::Postgres);
