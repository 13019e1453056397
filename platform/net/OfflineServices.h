/*
 * Implements the games, auth, cloud database and ads interfaces for play without a network. State
 * queries return fixed false, empty or zero values, and plain commands have empty bodies. Each
 * class holds only a reference to the MainThreadQueue it is given, so the queue must outlive the
 * service.
 */
#pragma once
#include "platform/net/Services.h"

namespace dl {

// What the game gets with no outside services at all: nobody signed in, nothing reachable, no ads.
// Every answer is posted to the queue, as a real service's would be.

class OfflineGamesService : public GamesService {
 public:
  explicit OfflineGamesService(MainThreadQueue& queue) : queue_(queue) {}
  void configure(const GamesConfig&) override {}
  void activate() override {}
  void authenticate(bool mayPrompt, std::function<void(bool ok)> done) override;
  void authenticateLocalUser(std::function<void(bool ok)> done) override;
  // The answers to state queries are constants, so configure, activate and signOut have nothing to
  // change and may come in any order and number.
  bool isAuthenticated() const override { return false; }
  std::string email() const override { return ""; }
  std::string serverAuthCode() override { return ""; }
  void signOut() override {}
  void unlockAchievement(const std::string& id, std::function<void(bool ok)> done) override;
  void incrementAchievement(const std::string& id, int steps, std::function<void(bool ok)> done) override;
  void incrementAchievements(const std::string& requestId, const Steps& steps,
                             std::function<void(bool ok)> done) override;
  void submitScore(const std::string& board, long long score, std::function<void(bool ok)> done) override;
  void loadPlayerScore(const std::string& board, std::function<void(bool ok, long long score)> done) override;
  void loadAchievements(std::function<void(bool ok, const std::vector<AchievementState>&)> done) override;
  void loadTopScores(const std::string& board, std::function<void(bool ok, const LeaderboardPage&)> done) override;
  // The out parameter is left untouched, and a caller that drains unlocks in a loop stops at its
  // first call.
  bool takeUnlock(Unlock&) override { return false; }
  void showAchievements() override {}
  void showLeaderboard() override {}

 private:
  // Fits the completions that carry just a bool; those that also take a score, a list or a page
  // have other signatures and need their own answer.
  void fail(std::function<void(bool ok)> done);
  MainThreadQueue& queue_;
};

class OfflineAuthService : public AuthService {
 public:
  explicit OfflineAuthService(MainThreadQueue& queue) : queue_(queue) {}
  AuthCredential credentialFromServerAuthCode(const std::string& code) override;
  void signIn(const AuthCredential& credential, std::function<void(AuthStatus, const AuthUser&)> done) override;
  void deleteUser(std::function<void(bool ok, const std::string& error)> done) override;

 private:
  MainThreadQueue& queue_;
};

class OfflineCloudDatabase : public CloudDatabase {
 public:
  // The base class takes the queue for itself; queue_ is this class's own reference to the same
  // one.
  explicit OfflineCloudDatabase(MainThreadQueue& queue) : CloudDatabase(queue), queue_(queue) {}

 protected:
  void getAt(const std::string& path, CloudReadDone done) override;
  void setAt(const std::string& path, const nlohmann::json& value, CloudWriteDone done) override;
  void updateAt(const std::string& path, const nlohmann::json& children, CloudWriteDone done) override;
  void removeAt(const std::string& path, CloudWriteDone done) override;

 private:
  // Serves the three writes, which share CloudWriteDone; getAt has another completion type, since
  // a read also hands over a snapshot.
  void fail(CloudWriteDone done);
  MainThreadQueue& queue_;
};

class OfflineAdsClient : public AdsClient {
 public:
  explicit OfflineAdsClient(MainThreadQueue& queue) : queue_(queue) {}
  void initialize(std::function<void(bool ok)> done) override;
  void requestBanner(const std::string&) override {}
  void destroyBanner() override {}
  void loadInterstitial(const std::string&) override {}
  // Constant, so a caller that asks before showing never gets as far as showInterstitial.
  bool interstitialReady() const override { return false; }
  void showInterstitial() override {}
  void loadRewarded(const std::string& unit) override;
  bool rewardedReady() const override { return false; }
  double rewardAmount() const override { return 0; }
  void showRewarded() override;
  // Replaces the earlier listener. It is held by value, so whatever its callbacks own lives until
  // the next setListener or the end of this client.
  void setListener(AdsListener listener) override { listener_ = std::move(listener); }

 private:
  MainThreadQueue& queue_;
  AdsListener listener_;
};

}  // namespace dl
