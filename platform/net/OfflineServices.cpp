/*
 * Answers calls for games, sign-in, cloud database and ads without contacting anything. Callbacks
 * are posted to queue_ instead of being run inside the call, and where no callback or listener is
 * set nothing is posted. They report failure, except for the batch of achievement increments,
 * which reports success.
 */
#include "platform/net/OfflineServices.h"

#include "platform/core/MainThreadQueue.h"

namespace dl {

namespace {
// A literal with static lifetime, so the posted lambdas can use it without capturing a copy.
const char* const kOffline = "offline";
}

// Shared by the calls whose callback takes a single bool. The callback moves into the posted
// lambda because the parameter is gone once this returns.
void OfflineGamesService::fail(std::function<void(bool ok)> done) {
  if (done) queue_.post([done = std::move(done)] { done(false); });
}

void OfflineGamesService::authenticate(bool, std::function<void(bool ok)> done) { fail(std::move(done)); }

void OfflineGamesService::authenticateLocalUser(std::function<void(bool ok)> done) { fail(std::move(done)); }

void OfflineGamesService::unlockAchievement(const std::string&, std::function<void(bool ok)> done) {
  fail(std::move(done));
}

void OfflineGamesService::incrementAchievement(const std::string&, int, std::function<void(bool ok)> done) {
  fail(std::move(done));
}

// Each increment fails alone; the request as a whole is taken, as nothing could ever send it.
void OfflineGamesService::incrementAchievements(const std::string&, const Steps& steps,
                                                std::function<void(bool ok)> done) {
  // The empty callback makes fail() post nothing, so three steps lead to one answer, not four;
  // empty steps get the same true.
  for (const auto& [id, n] : steps) incrementAchievement(id, n, {});
  if (done) queue_.post([done = std::move(done)] { done(true); });
}

void OfflineGamesService::submitScore(const std::string&, long long, std::function<void(bool ok)> done) {
  fail(std::move(done));
}

void OfflineGamesService::loadPlayerScore(const std::string&, std::function<void(bool ok, long long score)> done) {
  // The 0 is only a filler: callers have to look at ok first, as 0 could also be a real score.
  if (done) queue_.post([done = std::move(done)] { done(false, 0); });
}

void OfflineGamesService::loadAchievements(std::function<void(bool ok, const std::vector<AchievementState>&)> done) {
  if (done) queue_.post([done = std::move(done)] { done(false, {}); });
}

void OfflineGamesService::loadTopScores(const std::string&, std::function<void(bool ok, const LeaderboardPage&)> done) {
  if (done) queue_.post([done = std::move(done)] { done(false, {}); });
}

// Returns directly, without the queue: the code is only wrapped, and signIn() below faults
// whatever credential it is given.
AuthCredential OfflineAuthService::credentialFromServerAuthCode(const std::string& code) {
  return AuthCredential{"serverAuthCode", code};
}

void OfflineAuthService::signIn(const AuthCredential&, std::function<void(AuthStatus, const AuthUser&)> done) {
  if (done) queue_.post([done = std::move(done)] { done(AuthStatus::Faulted, AuthUser{}); });
}

void OfflineAuthService::deleteUser(std::function<void(bool, const std::string&)> done) {
  if (done) queue_.post([done = std::move(done)] { done(false, kOffline); });
}

// The write calls end here with their path and value dropped, so nothing is kept for a later
// retry.
void OfflineCloudDatabase::fail(CloudWriteDone done) {
  if (done) queue_.post([done = std::move(done)] { done(false, kOffline); });
}

void OfflineCloudDatabase::getAt(const std::string&, CloudReadDone done) {
  // The snapshot is default-built and holds nothing read from the path; ok is what tells the
  // caller so.
  if (done) queue_.post([done = std::move(done)] { done(false, CloudSnapshot{}); });
}

void OfflineCloudDatabase::setAt(const std::string&, const nlohmann::json&, CloudWriteDone done) {
  fail(std::move(done));
}

void OfflineCloudDatabase::updateAt(const std::string&, const nlohmann::json&, CloudWriteDone done) {
  fail(std::move(done));
}

void OfflineCloudDatabase::removeAt(const std::string&, CloudWriteDone done) { fail(std::move(done)); }

void OfflineAdsClient::initialize(std::function<void(bool ok)> done) {
  if (done) queue_.post([done = std::move(done)] { done(false); });
}

// The listener is copied when the event is posted, so the event outlives a client replaced meanwhile.
void OfflineAdsClient::loadRewarded(const std::string&) {
  // The call takes no callback, so the failure goes out as a listener event.
  if (auto event = listener_.onRewardedFailedToLoad) queue_.post([event] { event(kOffline); });
}

void OfflineAdsClient::showRewarded() {
  if (auto event = listener_.onRewardedFailedToShow) queue_.post([event] { event(kOffline); });
}

}  // namespace dl
