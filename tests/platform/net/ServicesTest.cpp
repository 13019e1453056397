/*
 * Drives the main-thread queue, the offline services, an engine's own set of services and the name
 * rules of cloud references. Completions travel through a dl::MainThreadQueue, so most tests share
 * one pattern: make the call, check that nothing has been answered yet, drain, then check the
 * answers. RecordingCloud stands in for the database beneath CloudRef, so a refused name shows up
 * as an error with no recorded call. The callbacks capture locals by reference, so a queue must be
 * drained while those locals are still alive.
 */
#include "platform/net/Services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/host/FullEngine.h"
#include "platform/net/OfflineServices.h"

namespace {

using Answers = std::vector<std::string>;

TEST(MainThreadQueueTest, TasksPostedFromOtherThreadsRunOnTheDrainingThread) {
  dl::MainThreadQueue queue;
  const auto mainThread = std::this_thread::get_id();
  // Atomic because a task that broke the rule would count itself from a foreign thread. The plain
  // int ran needs no lock as long as tasks run only inside drain, on this thread.
  std::atomic<int> ranElsewhere{0};
  int ran = 0;
  std::vector<std::thread> posters;
  posters.reserve(4);
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        queue.post([&] {
          ++ran;
          if (std::this_thread::get_id() != mainThread) ++ranElsewhere;
        });
    });
  // Drain while the posters are still posting, as the engine would.
  while (ran < 4000) {
    queue.drain();
    std::this_thread::yield();
  }
  // The loop ends only after all 4 x 1000 tasks have run, so nothing is left to post. The join is
  // still required: destroying a joinable std::thread terminates the program.
  for (auto& poster : posters) poster.join();
  // A task queued twice would still be waiting and would push ran past 4000 here.
  queue.drain();
  EXPECT_EQ(ran, 4000);
  EXPECT_EQ(ranElsewhere, 0);
}

TEST(MainThreadQueueTest, WhatATaskPostsWaitsForTheNextDrainAndOrderIsKept) {
  dl::MainThreadQueue queue;
  std::string order;
  queue.post([&] {
    order += 'a';
    // Posted while the first drain is running, so it lands behind 'b' and stays for the second
    // drain: "ab" first, then "abc". A drain that ran until the queue was empty would fail the
    // check in between.
    queue.post([&] { order += 'c'; });
  });
  queue.post([&] { order += 'b'; });
  queue.drain();
  EXPECT_EQ(order, "ab");
  EXPECT_FALSE(queue.empty());
  queue.drain();
  EXPECT_EQ(order, "abc");
  EXPECT_TRUE(queue.empty());
}

// Each call records its answer; none may arrive before the queue is drained.
TEST(OfflineServicesTest, AnswerNotSignedInAndOnlyFromTheQueue) {
  dl::MainThreadQueue queue;
  dl::Services services = dl::Services::offline(queue);
  Answers answers;
  auto flag = [&](const std::string& name) {
    // The name is captured by value because the callback runs at the drain, long after the
    // temporary string passed to flag is gone.
    return [&answers, name](bool ok) { answers.push_back(name + "=" + (ok ? "ok" : "no")); };
  };
  auto& games = *services.games;
  games.configure(dl::GamesConfig{true, true, true, false});
  games.activate();
  games.authenticate(true, flag("authenticate"));
  games.authenticateLocalUser(flag("local"));
  games.unlockAchievement("first_win", flag("unlock"));
  games.incrementAchievement("hundred_waves", 3, flag("increment"));
  games.submitScore("waves", 42, flag("score"));
  games.loadPlayerScore("waves", [&](bool ok, long long score) {
    answers.push_back(std::string("load=") + (ok ? "ok" : "no") + std::to_string(score));
  });
  services.auth->signIn(services.auth->credentialFromServerAuthCode("code"), [&](dl::AuthStatus s,
                                                                                 const dl::AuthUser& u) {
    // The uid is appended so that the expected "signIn=faulted" also proves it is empty.
    answers.push_back(std::string("signIn=") + (s == dl::AuthStatus::Faulted ? "faulted" : "other") + u.uid);
  });
  services.cloud->root().child("users").getOnce([&](bool ok, const dl::CloudSnapshot& snap) {
    // A snapshot claiming to exist would read "get=noexists", so the plain "get=no" checks both
    // fields.
    answers.push_back(std::string("get=") + (ok ? "ok" : "no") + (snap.exists ? "exists" : ""));
  });
  services.cloud->root().child("users").set(1, [&](bool ok, const std::string& error) {
    answers.push_back(std::string("set=") + (ok ? "ok" : "no") + error);
  });
  // The listener has to be in place before the load and the show below, since ad failures are
  // reported through it and not through a completion of the call.
  services.ads->setListener(dl::AdsListener{
      .onRewardedFailedToLoad = [&](const std::string& e) { answers.push_back("rewardedLoad=" + e); },
      .onRewardedFailedToShow = [&](const std::string& e) { answers.push_back("rewardedShow=" + e); },
  });
  services.ads->initialize(flag("ads"));
  services.ads->loadRewarded("unit");
  services.ads->showRewarded();

  // The message is built only when the check fails, so front() is never called on an empty vector.
  EXPECT_TRUE(answers.empty()) << answers.front();
  EXPECT_FALSE(games.isAuthenticated());
  EXPECT_EQ(games.email(), "");
  EXPECT_FALSE(services.ads->rewardedReady());

  queue.drain();
  // The answers come in the order of the calls, and each text carries its extra fields: "load=no0"
  // is a failed load with score 0, "set=nooffline" a failed write with the error "offline".
  EXPECT_EQ(answers, (Answers{"authenticate=no", "local=no", "unlock=no", "increment=no", "score=no", "load=no0",
                              "signIn=faulted", "get=no", "set=nooffline", "ads=no", "rewardedLoad=offline",
                              "rewardedShow=offline"}));
}

TEST(OfflineServicesTest, EmptyCompletionsAreAllowed) {
  dl::MainThreadQueue queue;
  dl::Services services = dl::Services::offline(queue);
  services.games->submitScore("waves", 1, {});
  services.cloud->root().child("a").set(1);
  // The dot makes this name refused, so the error path too has to cope with a missing completion.
  services.cloud->root().child("a.b").remove();
  services.ads->loadRewarded("unit");  // no listener set
  queue.drain();
  EXPECT_TRUE(queue.empty());
}

// Records what reaches the database, so a refused name can be seen never to get there.
class RecordingCloud : public dl::CloudDatabase {
 public:
  // Only a reference to the queue is kept, so the queue must outlive this object.
  explicit RecordingCloud(dl::MainThreadQueue& q) : CloudDatabase(q), queue_(q) {}
  std::vector<std::string> calls;

 protected:
  void getAt(const std::string& path, dl::CloudReadDone done) override {
    calls.push_back("get " + path);
    queue_.post([done] { done(true, dl::CloudSnapshot{true, 1}); });
  }
  void setAt(const std::string& path, const nlohmann::json& value, dl::CloudWriteDone done) override {
    // dump() writes compact JSON with sorted keys, so a call can be compared as plain text, such
    // as set users/ana {"best":{"waves":3}}.
    calls.push_back("set " + path + " " + value.dump());
    answer(done);
  }
  void updateAt(const std::string& path, const nlohmann::json& children, dl::CloudWriteDone done) override {
    calls.push_back("update " + path + " " + children.dump());
    answer(done);
  }
  void removeAt(const std::string& path, dl::CloudWriteDone done) override {
    calls.push_back("remove " + path);
    answer(done);
  }

 private:
  void answer(const dl::CloudWriteDone& done) {
    // The completion is copied into the task, which runs after this call has returned. Posting it
    // keeps the promise that nothing is answered inside the call.
    if (done) queue_.post([done] { done(true, ""); });
  }
  dl::MainThreadQueue& queue_;
};

// Each engine has services of its own: offline at first, whatever the engine before it installed.
TEST(ServicesTest, EachEngineStartsOfflineAndInstallSwapsOne) {
  dl::setLogSink([](const std::string&) {});  // an engine without assets says so
  // The second round matters most: its engine is built after the first one had its cloud replaced,
  // and must still start with the offline one.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    dl::FullEngine engine{dl::EngineConfig{}};
    dl::Services& services = engine.services();
    EXPECT_FALSE(services.games->isAuthenticated());
    EXPECT_TRUE(dynamic_cast<dl::OfflineAdsClient*>(services.ads.get()));
    EXPECT_TRUE(dynamic_cast<dl::OfflineCloudDatabase*>(services.cloud.get()));
    auto replacement = std::make_unique<RecordingCloud>(engine.mainQueue());
    // The address is noted before the move below empties replacement and hands the object to the
    // services.
    const dl::CloudDatabase* expected = replacement.get();
    services.install(std::unique_ptr<dl::CloudDatabase>(std::move(replacement)));
    EXPECT_EQ(engine.services().cloud.get(), expected);
  }
  dl::setLogSink(nullptr);
}

class CloudRefTest : public ::testing::Test {
 protected:
  // Runs a set on the ref and reports the error it completed with ("" when it went through).
  std::string setError(const dl::CloudRef& ref, const nlohmann::json& value) {
    // Tells a completion that never came from one that succeeded, which leaves "".
    std::string result = "no answer";
    ref.set(value, [&](bool ok, const std::string& error) { result = ok ? "" : error; });
    EXPECT_EQ(result, "no answer") << "answered inside the call";
    queue.drain();
    return result;
  }
  // Declared before cloud, which holds a reference to it, so it is built first and destroyed last.
  dl::MainThreadQueue queue;
  RecordingCloud cloud{queue};
};

TEST_F(CloudRefTest, ChildNamesThatCouldEscapeTheirPathAreRefused) {
  struct Case {
    // A std::string with its own length, since one of the names contains a NUL byte that would cut
    // a C string short.
    std::string name;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"ana_example_com", true},
      {"Player-1 ünï", true},
      {"", false},
      {"a/b", false},
      {"..", false},
      {"ana.b", false},
      {"#", false},
      {"$key", false},
      {"[0]", false},
      {"x]", false},
      {"tab\there", false},
      {"nl\n", false},
      {std::string("nul\0", 4), false},
      {"del\x7f", false},
  };
  for (const Case& c : cases) {
    cloud.calls.clear();
    const dl::CloudRef ref = cloud.root().child("users").child(c.name);
    const std::string error = setError(ref, 1);
    EXPECT_EQ(error.empty(), c.accepted) << "name: " << c.name;
    EXPECT_EQ(cloud.calls.size(), c.accepted ? 1u : 0u) << "name: " << c.name;
    if (c.accepted) {
      EXPECT_EQ(cloud.calls[0], "set users/" + c.name + " 1");
    }
  }
}

TEST_F(CloudRefTest, ARefusedRefPoisonsItsChildrenAndEveryOperation) {
  // "fine" is a valid name; the error comes from its parent "a.b" and has to be inherited.
  const dl::CloudRef bad = cloud.root().child("a.b").child("fine");
  EXPECT_NE(bad.error(), "");
  EXPECT_NE(setError(bad, 1), "");
  bool answered = false, okay = true;
  bad.getOnce([&](bool ok, const dl::CloudSnapshot&) { answered = true, okay = ok; });
  bad.remove([&](bool ok, const std::string&) { okay = okay && ok; });
  bad.update({{"x", 1}}, [&](bool ok, const std::string&) { okay = okay && ok; });
  EXPECT_FALSE(answered);
  queue.drain();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(okay);
  EXPECT_TRUE(cloud.calls.empty());
}

TEST_F(CloudRefTest, KeysInsideWrittenValuesObeyTheSameRule) {
  const dl::CloudRef user = cloud.root().child("users").child("ana");
  EXPECT_EQ(setError(user, {{"best", {{"waves", 3}}}}), "");
  EXPECT_NE(setError(user, {{"best", {{"a/b", 3}}}}), "");
  // The bad key sits in an object inside an array, so the check has to descend into arrays as well
  // as maps.
  EXPECT_NE(setError(user, {{"list", nlohmann::json::array({nlohmann::json{{"$x", 1}}})}}), "");

  std::string updateError = "no answer";
  user.update({{"../admin", 1}}, [&](bool ok, const std::string& e) { updateError = ok ? "" : e; });
  queue.drain();
  EXPECT_NE(updateError, "");
  // A number has no children to merge, so an update with it is refused although a set with 1 is
  // accepted.
  user.update(5, [&](bool ok, const std::string& e) { updateError = ok ? "" : e; });
  queue.drain();
  EXPECT_NE(updateError, "");
  user.update({{"gold", 5}}, [&](bool ok, const std::string& e) { updateError = ok ? "" : e; });
  queue.drain();
  EXPECT_EQ(updateError, "");
  // Of the three sets and three updates above, only one of each obeys the rule and gets through.
  EXPECT_EQ(cloud.calls,
            (std::vector<std::string>{R"(set users/ana {"best":{"waves":3}})", R"(update users/ana {"gold":5})"}));
}

}  // namespace
