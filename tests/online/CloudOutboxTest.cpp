// The rules of the waiting cloud writes: one row a key with its newest value, committed with the
// change, removed only by the server's taking of that very value, sent again after a pause that
// grows with each failure, and never sent to another account than the one it was queued for.
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "RestFixture.h"
#include "online/CloudOutbox.h"
#include "online/CloudSaveAccount.h"
#include "online/CloudSaveRestore.h"
#include "online/CloudSaveUpload.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/Services.h"
#include "platform/store/PrefsStore.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {

const char* const kAna = "ana.b@example.com";
const char* const kBen = "ben@example.com";
const std::string kAnaRecord = "server_1/users/ana_b@example_com/";

// A cloud that holds every write until the test answers it.
class HeldCloud : public dl::CloudDatabase {
 public:
  explicit HeldCloud(dl::MainThreadQueue& q) : CloudDatabase(q) {}
  struct Write {
    std::string path, value;
    dl::CloudWriteDone done;
  };
  std::deque<Write> held, updates;

  void answer(bool ok) {
    Write w = std::move(held.front());
    held.pop_front();
    w.done(ok, ok ? "" : "no answer from the cloud server");
  }

 protected:
  void getAt(const std::string&, dl::CloudReadDone) override {}
  void setAt(const std::string& path, const nlohmann::json& value, dl::CloudWriteDone done) override {
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    held.push_back({path, text, std::move(done)});
  }
  void updateAt(const std::string& path, const nlohmann::json&, dl::CloudWriteDone done) override {
    updates.push_back({path, "", std::move(done)});
  }
  void removeAt(const std::string&, dl::CloudWriteDone) override {}
};

class CloudOutboxTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    std::filesystem::create_directories(dir.at("data"));
    boot(dir.at("data"));
    auto c = std::make_unique<HeldCloud>(dl::Engine::get().mainQueue());
    cloud = c.get();
    ctx().services().cloud = std::move(c);
    ctx().shared().db = cloud->root();
    ctx().shared().email = kAna;
    outbox().setClock([this] { return now; });
  }
  static CloudOutbox& outbox() { return ctx().part<CloudOutbox>(); }
  // The rows as "path value", oldest first.
  std::vector<std::string> rows(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const dl::CloudWrite& w : engine->prefs().cloudOutbox().under(prefix)) out.push_back(w.path + " " + w.value);
    return out;
  }

  TempDir dir;
  HeldCloud* cloud = nullptr;
  double now = 100;
};

TEST_F(CloudOutboxTest, AKeyWaitsOnceWithItsNewestValueAndOutOfThePlayersKeys) {
  PlayerRecord::Bank::setCoins(330);
  PlayerRecord::Progress::setMissionStars(1, 3);
  PlayerRecord::Bank::setCoins(340);
  EXPECT_EQ(rows(), (std::vector<std::string>{kAnaRecord + "mis/1 \"3\"", kAnaRecord + "coins \"340\""}))
      << "the coins moved behind the stars when they changed again";
  EXPECT_EQ(CloudQueue::waiting(), 2);
  for (const std::string& key : engine->prefs().keys()) EXPECT_EQ(key.find("server_1"), std::string::npos) << key;

  // Kept over a restart, beside a wipe of the player's keys.
  PlayerRecord::wipe();
  boot(dir.at("data"));
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_FALSE(PlayerRecord::has(PlayerRecord::Bank::COINS));
}

TEST_F(CloudOutboxTest, OnlyTheServersTakingOfThatValueRemovesTheRow) {
  PlayerRecord::Bank::setCoins(330);
  outbox().pump();
  ASSERT_EQ(cloud->held.size(), 1u);
  PlayerRecord::Bank::setCoins(340);  // while 330 is on its way
  outbox().pump();
  EXPECT_EQ(cloud->held.size(), 1u) << "one write of a key on its way at a time";
  cloud->answer(true);
  EXPECT_EQ(rows(), std::vector<std::string>{kAnaRecord + "coins \"340\""});
  outbox().pump();
  ASSERT_EQ(cloud->held.size(), 1u);
  EXPECT_EQ(cloud->held.front().value, "340");
  cloud->answer(true);
  EXPECT_TRUE(rows().empty());
  boot(dir.at("data"));
  EXPECT_TRUE(rows().empty()) << "the removal reached the disk";
}

TEST_F(CloudOutboxTest, AFailurePausesSendingLongerEachTimeUpToAMinute) {
  const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
  for (int failures = 1; failures <= 8; ++failures)
    EXPECT_EQ(CloudOutbox::delayAfter(failures), expected[failures - 1]) << failures << " failures";

  PlayerRecord::Bank::setCoins(330);
  PlayerRecord::Progress::setProg(2);
  outbox().pump();
  ASSERT_EQ(cloud->held.size(), 2u) << "a few go at once, in their order";
  EXPECT_EQ(cloud->held.front().path, kAnaRecord + "coins");
  cloud->answer(false);
  cloud->answer(false);
  EXPECT_EQ(outbox().failures(), 1) << "writes that fail together count once";
  for (double wait : {1.0, 2.0, 4.0}) {
    now += wait - 0.01;
    outbox().pump();
    EXPECT_TRUE(cloud->held.empty()) << "nothing goes during the pause of " << wait << " s";
    now += 0.01;
    outbox().pump();
    ASSERT_EQ(cloud->held.size(), 2u) << "both go again after " << wait << " s";
    cloud->answer(false);
    cloud->answer(false);
  }
  now += 8;
  outbox().pump();
  cloud->answer(true);
  cloud->answer(true);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(outbox().failures(), 0) << "a success ends the pauses";
}

TEST_F(CloudOutboxTest, TheWritesOfABatchAreQueuedWithItAndEachAccountHasItsOwnQueue) {
  // Nobody signed in: nothing waits for anybody.
  ctx().shared().email = "";
  PlayerRecord::Bank::setCoins(10);
  EXPECT_TRUE(rows().empty());

  ctx().shared().email = kAna;
  {
    PlayerRecord::Batch change;
    PlayerRecord::Bank::setCoins(330);
    PlayerRecord::Bank::setItem("BORS");
    PlayerRecord::Bank::setItem(GlobalData::TALOS);  // everybody's: the cloud never keeps it
    EXPECT_TRUE(dl::PrefsStore(dir.at("data/prefs.db")).cloudOutbox().under("").empty())
        << "nothing reaches the disk before the batch ends";
  }
  EXPECT_EQ(dl::PrefsStore(dir.at("data/prefs.db")).cloudOutbox().under("").size(), 2u);

  // Another account signed in: Ana's rows never go to Ben's record.
  ctx().shared().email = kBen;
  PlayerRecord::Bank::setCoins(5);
  outbox().pump();
  ASSERT_EQ(cloud->held.size(), 1u);
  EXPECT_EQ(cloud->held.front().path, "server_1/users/ben@example_com/coins");
  EXPECT_EQ(CloudQueue::waiting(), 1);
  EXPECT_EQ(rows(kAnaRecord).size(), 2u);

  // Signing out drops the account's queue with its save.
  CloudSaveAccount::signOutAndWipe();
  EXPECT_TRUE(rows("server_1/users/ben@example_com/").empty());
  EXPECT_EQ(rows(kAnaRecord).size(), 2u);
  cloud->answer(true);  // an answer after the sign-out finds nothing to remove
  EXPECT_TRUE(rows("server_1/users/ben@example_com/").empty());
}

// The two places where the whole record changes hands: a fetched record drops what waited for it,
// and an uploaded one supersedes what was queued before it once it went through.
TEST_F(CloudOutboxTest, AFetchDropsWhatWaitedAndAnUploadSupersedesWhatCameBefore) {
  PlayerRecord::Bank::setCoins(330);
  CloudSaveRestore::Plan plan;
  plan.scalars = {{"coins", 20}, {"prog", 3}};
  CloudSaveRestore::apply(plan, kAna);
  EXPECT_TRUE(rows().empty()) << "the 330 would overwrite the record the player chose";
  EXPECT_EQ(PlayerRecord::Bank::coins(), 20);

  PlayerRecord::Bank::setCoins(40);
  ASSERT_TRUE(CloudSaveUpload::run(kAna, "Ana", {}));
  PlayerRecord::Progress::setProg(4);  // while the upload is on its way
  ASSERT_EQ(cloud->updates.size(), 1u);
  cloud->updates.front().done(true, "");
  EXPECT_EQ(rows(), std::vector<std::string>{kAnaRecord + "prog \"4\""}) << "only what came after the upload waits";
}

}  // namespace
