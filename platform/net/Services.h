#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dl {

class MainThreadQueue;
class AccountGate;

// The outside services the game talks to. Every completion and listener event arrives on the main
// thread, from MainThreadQueue::drain, never inside the call that asked for it.

// One achievement as the games service keeps it for the signed-in player.
struct AchievementState {
  std::string id, title, description;
  bool incremental = false;
  long long currentSteps = 0, totalSteps = 0;  // 0 and 0 for a plain one
  bool unlocked = false;
};

struct ScoreEntry {
  long long rank = 0, score = 0;
  std::string displayName;
  bool own = false;
};

// The top of a leaderboard and the player's own place, which may lie below it or be missing.
struct LeaderboardPage {
  std::vector<ScoreEntry> top;
  std::optional<ScoreEntry> own;
};

// An achievement the service has just unlocked for the player.
struct Unlock {
  std::string id, title;
};

struct GamesConfig {
  bool savedGames = false;
  bool requestEmail = false;
  bool requestServerAuthCode = false;
  bool forceRefresh = false;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual void configure(const GamesConfig& config) = 0;
  virtual void activate() = 0;
  virtual void authenticate(bool mayPrompt, std::function<void(bool ok)> done) = 0;
  virtual void authenticateLocalUser(std::function<void(bool ok)> done) = 0;
  virtual bool isAuthenticated() const = 0;
  virtual std::string email() const = 0;  // "" until known
  virtual std::string serverAuthCode() = 0;
  virtual void signOut() = 0;
  // The reports: `done` hears true once the service has taken the report, or refused it for good
  // (an id it does not know), and false when sending it again may go through.
  virtual void unlockAchievement(const std::string& id, std::function<void(bool ok)> done) = 0;
  virtual void incrementAchievement(const std::string& id, int steps, std::function<void(bool ok)> done) = 0;
  // Several increments in one request, applied in order. The service applies one request id once,
  // so sending the same request again after a lost answer never counts twice. By default, one
  // increment each.
  using Steps = std::vector<std::pair<std::string, int>>;
  virtual void incrementAchievements(const std::string& requestId, const Steps& steps,
                                     std::function<void(bool ok)> done);
  virtual void submitScore(const std::string& board, long long score, std::function<void(bool ok)> done) = 0;
  // The player's own total on the board.
  virtual void loadPlayerScore(const std::string& board, std::function<void(bool ok, long long score)> done) = 0;
  // Every achievement in the service's order, for the game's own screen.
  virtual void loadAchievements(std::function<void(bool ok, const std::vector<AchievementState>&)> done) = 0;
  virtual void loadTopScores(const std::string& board, std::function<void(bool ok, const LeaderboardPage&)> done) = 0;
  // The next unlock the service's answers told of since the last call, oldest first; false when
  // there is none. Polled, so a report needs no completion of its own to announce it.
  virtual bool takeUnlock(Unlock& out) = 0;
  // Once, true when the server said the signed-in account no longer exists (deleted from another
  // device); the kept sign-in is forgotten by then. Polled as the unlocks are.
  virtual bool takeAccountDeleted() { return false; }
  virtual void showAchievements() = 0;
  virtual void showLeaderboard() = 0;
};

struct AuthCredential {
  std::string kind, code;
};
enum class AuthStatus { Cancelled, Faulted, Completed };
struct AuthUser {
  std::string uid, displayName;
};

class AuthService {
 public:
  virtual ~AuthService() = default;
  virtual AuthCredential credentialFromServerAuthCode(const std::string& code) = 0;
  virtual void signIn(const AuthCredential& credential, std::function<void(AuthStatus, const AuthUser&)> done) = 0;
  // Deletes the signed-in account and everything the server keeps of it; `error` says why not.
  virtual void deleteUser(std::function<void(bool ok, const std::string& error)> done) = 0;
};

struct CloudSnapshot {
  bool exists = false;
  nlohmann::json value;
};
using CloudReadDone = std::function<void(bool ok, const CloudSnapshot& snapshot)>;
using CloudWriteDone = std::function<void(bool ok, std::string error)>;

class CloudDatabase;

// A place in the cloud tree. A ref made from a refused child name carries the refusal, and every
// operation on it (or its children) completes with ok=false and that text.
class CloudRef {
 public:
  CloudRef(CloudDatabase* db, std::string path, std::string error = {});
  CloudRef child(const std::string& name) const;
  std::string path() const { return path_; }           // "" is the root; children join with "/"
  const std::string& error() const { return error_; }  // "" for a usable ref
  void getOnce(CloudReadDone done) const;
  void set(const nlohmann::json& value, CloudWriteDone done = {}) const;
  void update(const nlohmann::json& children, CloudWriteDone done = {}) const;
  void remove(CloudWriteDone done = {}) const;

  // Why a name cannot be a child name, "" if it can.
  static std::string nameProblem(const std::string& name);

 private:
  CloudDatabase* db_;
  std::string path_;
  std::string error_;
};

class CloudDatabase {
 public:
  virtual ~CloudDatabase() = default;
  CloudRef root() { return CloudRef(this, ""); }

 protected:
  // Refusals are posted on the same queue the answers use, so callers see one delivery rule.
  explicit CloudDatabase(MainThreadQueue& completions) : completions_(completions) {}
  virtual void getAt(const std::string& path, CloudReadDone done) = 0;
  virtual void setAt(const std::string& path, const nlohmann::json& value, CloudWriteDone done) = 0;
  virtual void updateAt(const std::string& path, const nlohmann::json& children, CloudWriteDone done) = 0;
  virtual void removeAt(const std::string& path, CloudWriteDone done) = 0;

 private:
  friend class CloudRef;
  void refuseRead(CloudReadDone done);
  void refuseWrite(CloudWriteDone done, const std::string& error);
  MainThreadQueue& completions_;
};

// Defaults let a listener name only the events it cares about. The reward is a real number, as the
// advertising network sends it; the game decides how to round it.
struct AdsListener {
  std::function<void()> onRewardedLoaded = {};
  std::function<void(std::string error)> onRewardedFailedToLoad = {};
  std::function<void()> onRewardedOpening = {};
  std::function<void(std::string error)> onRewardedFailedToShow = {};
  std::function<void(double amount)> onRewardEarned = {};
  std::function<void()> onRewardedClosed = {};
  std::function<void()> onInterstitialClosed = {};
};

// A banner, an interstitial and a rewarded video, each loaded for an ad unit id. Showing what has
// not finished loading does nothing; a banner shows by itself once it has loaded.
class AdsClient {
 public:
  virtual ~AdsClient() = default;
  virtual void initialize(std::function<void(bool ok)> done) = 0;
  virtual void requestBanner(const std::string& unit) = 0;
  virtual void destroyBanner() = 0;
  virtual void loadInterstitial(const std::string& unit) = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual void loadRewarded(const std::string& unit) = 0;
  virtual bool rewardedReady() const = 0;
  // The reward the loaded video carries.
  virtual double rewardAmount() const = 0;
  virtual void showRewarded() = 0;
  // An empty listener unsubscribes.
  virtual void setListener(AdsListener listener) = 0;
};

// One of each service, owned by the engine (Engine::services). Swap implementations at start-up or in
// tests only: refs and pending completions of a replaced service are not carried over.
struct Services {
  std::unique_ptr<GamesService> games;
  std::unique_ptr<AuthService> auth;
  std::unique_ptr<CloudDatabase> cloud;
  std::unique_ptr<AdsClient> ads;

  static Services offline(MainThreadQueue& queue);
  // The desktop's e-mail and password sign-in, when the games service has one.
  AccountGate* accountGate() const;
  void install(std::unique_ptr<GamesService> service) { games = std::move(service); }
  void install(std::unique_ptr<AuthService> service) { auth = std::move(service); }
  void install(std::unique_ptr<CloudDatabase> service) { cloud = std::move(service); }
  void install(std::unique_ptr<AdsClient> service) { ads = std::move(service); }
};

}  // namespace dl
