#pragma once
#include <deque>
#include <memory>

#include "platform/net/AccountGate.h"
#include "platform/net/RestSession.h"
#include "platform/net/Services.h"

namespace dl {

class MainThreadQueue;

// The games service of dustline-cloud. Signed in once a games sign-in gave the player's e-mail
// and a fresh server auth code; the refresh token kept on disk signs in again silently.
class RestGamesService : public GamesService, public AccountGate {
 public:
  RestGamesService(std::shared_ptr<RestSession> session, MainThreadQueue& queue);

  // Our server always gives the e-mail and an auth code: there is nothing to configure.
  void configure(const GamesConfig&) override {}
  void activate() override {}
  void authenticate(bool mayPrompt, std::function<void(bool ok)> done) override;
  void authenticateLocalUser(std::function<void(bool ok)> done) override;
  bool isAuthenticated() const override { return state_->authenticated; }
  std::string email() const override { return state_->email; }
  std::string serverAuthCode() override;
  void signOut() override;
  void unlockAchievement(const std::string& id, std::function<void(bool ok)> done) override;
  void incrementAchievement(const std::string& id, int steps, std::function<void(bool ok)> done) override;
  // POST /v1/games/achievements:batchIncrement.
  void incrementAchievements(const std::string& requestId, const Steps& steps,
                             std::function<void(bool ok)> done) override;
  void submitScore(const std::string& board, long long score, std::function<void(bool ok)> done) override;
  void loadPlayerScore(const std::string& board, std::function<void(bool ok, long long score)> done) override;
  void loadAchievements(std::function<void(bool ok, const std::vector<AchievementState>&)> done) override;
  void loadTopScores(const std::string& board, std::function<void(bool ok, const LeaderboardPage&)> done) override;
  bool takeUnlock(Unlock& out) override;
  // Both sign-ins end here and on disk when the server said the account is gone.
  bool takeAccountDeleted() override;
  // The game draws these screens itself from the service's answers.
  void showAchievements() override {}
  void showLeaderboard() override {}

  void signUp(const std::string& email, const std::string& password, const std::string& displayName,
              Done done) override;
  void signInWithPassword(const std::string& email, const std::string& password, Done done) override;

  std::string displayName() const { return state_->displayName; }

 private:
  // Shared with the completions, which may outlive the service.
  struct State {
    bool authenticated = false;
    std::string email, displayName, authCode;
    int generation = 0;          // a sign-out or a new sign-in makes older answers stale
    std::deque<Unlock> unlocks;  // told of by the answers, not yet taken
  };
  // A report's completion: tells `done` whether it is settled and keeps each fresh unlock.
  RestDone reported(std::function<void(bool ok)> done);
  void passwordSignIn(const std::string& path, const nlohmann::json& body, Done done);
  void gamesSignIn(std::function<void(bool ok)> done);
  // A games request with the player's token; without any sign-in it fails at once, unsent.
  void call(const std::string& method, const std::string& path, const nlohmann::json& body, RestDone done);
  void forget();

  std::shared_ptr<RestSession> session_;
  MainThreadQueue& queue_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace dl
