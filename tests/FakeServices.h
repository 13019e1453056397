#pragma once
// Stand-ins for the outside services that record what the game asks of them.
#include <string>
#include <utility>
#include <vector>

#include "online/CloudOutbox.h"
#include "online/GamesReports.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/Services.h"
#include "shell/GameContext.h"

// Signed in or not as the test says; keeps the reports and counts the built-in screens opened.
// Every report is taken, answered through the main-thread queue as a real service's would be.
class FakeGames : public dl::GamesService {
 public:
  bool signedIn = true;
  std::vector<std::string> unlocked;
  std::vector<std::pair<std::string, int>> increments;
  int leaderboards = 0, achievementScreens = 0;
  // Every report in the order it came: "unlock ID", "increment ID STEPS", "score BOARD SCORE".
  std::vector<std::string> reports;
  std::vector<dl::Unlock> unlocks;  // what takeUnlock hands out

  void configure(const dl::GamesConfig&) override {}
  void activate() override {}
  void authenticate(bool, std::function<void(bool)>) override {}
  void authenticateLocalUser(std::function<void(bool)>) override {}
  bool isAuthenticated() const override { return signedIn; }
  std::string email() const override { return ""; }
  std::string serverAuthCode() override { return ""; }
  void signOut() override {}
  void unlockAchievement(const std::string& id, std::function<void(bool)> done) override {
    unlocked.push_back(id);
    reports.push_back("unlock " + id);
    answer(std::move(done));
  }
  void incrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override {
    increments.emplace_back(id, steps);
    reports.push_back("increment " + id + " " + std::to_string(steps));
    answer(std::move(done));
  }
  void submitScore(const std::string& board, long long score, std::function<void(bool)> done) override {
    reports.push_back("score " + board + " " + std::to_string(score));
    answer(std::move(done));
  }
  static void answer(std::function<void(bool)> done) {
    if (done) dl::Engine::get().mainQueue().post([done = std::move(done)] { done(true); });
  }
  void loadPlayerScore(const std::string&, std::function<void(bool, long long)>) override {}
  void loadAchievements(std::function<void(bool, const std::vector<dl::AchievementState>&)>) override {}
  void loadTopScores(const std::string&, std::function<void(bool, const dl::LeaderboardPage&)>) override {}
  bool takeUnlock(dl::Unlock& out) override {
    if (unlocks.empty()) return false;
    out = unlocks.front();
    unlocks.erase(unlocks.begin());
    return true;
  }
  void showAchievements() override { ++achievementScreens; }
  void showLeaderboard() override { ++leaderboards; }
};

// Keeps every write ("path value", and each set as a path/value pair) and answers every read with
// one fixed result, through the main-thread queue as a real client would.
class FakeCloud : public dl::CloudDatabase {
 public:
  explicit FakeCloud(dl::MainThreadQueue& q, bool ok = false, dl::CloudSnapshot answer = {})
      : CloudDatabase(q), queue_(q), ok_(ok), answer_(std::move(answer)) {}
  std::vector<std::string> writes, reads;
  std::vector<std::pair<std::string, std::string>> sets;

 protected:
  void getAt(const std::string& path, dl::CloudReadDone done) override {
    reads.push_back(path);
    queue_.post([done, ok = ok_, a = answer_] { done(ok, a); });
  }
  void setAt(const std::string& path, const nlohmann::json& value, dl::CloudWriteDone done) override {
    writes.push_back(path + " " + value.dump());
    sets.emplace_back(path, value.is_string() ? value.get<std::string>() : value.dump());
    if (done) queue_.post([done = std::move(done)] { done(true, ""); });
  }
  void updateAt(const std::string& path, const nlohmann::json&, dl::CloudWriteDone) override {
    writes.push_back("update " + path);
  }
  void removeAt(const std::string& path, dl::CloudWriteDone) override { writes.push_back("remove " + path); }

 private:
  dl::MainThreadQueue& queue_;
  bool ok_;
  dl::CloudSnapshot answer_;
};

// Lets whatever waits for the services go, the waiting cloud writes and the games reports, and
// runs the fakes' answers, as frames would.
inline void deliver() {
  for (int i = 0; i < 50; ++i) {
    ctx().part<CloudOutbox>().pump();
    ctx().part<GamesReports>().pump();
    dl::Engine::get().mainQueue().drain();
  }
}
