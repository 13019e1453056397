/*
 * Runs the player's games sign-in, achievement reports and leaderboards over REST. signUp and
 * signInWithPassword only store tokens in the session; authenticate must follow to obtain the
 * e-mail and the one-time auth code. Requests made with those tokens go through call(). State is
 * shared with the completions, and its generation number lets them notice that the player has
 * changed since they were sent.
 */
#include "platform/net/RestGamesService.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

using nlohmann::json;

namespace dl {

namespace {

std::string text(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}

// Only integers count: 3.0 is a floating-point value to the JSON library and reads as 0.
long long number(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_number_integer() ? body[key].get<long long>() : 0;
}

bool flag(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_boolean() && body[key].get<bool>();
}

// A refusal that sending again cannot change; a lost answer, a server fault, a throttle or a
// sign-in that must be renewed first may pass.
bool settled(const RestReply& reply) {
  // True means that the report need not be sent again, not that it succeeded: 200 and 404 give
  // true, while 503, 429 and the status 0 of an unsent request give false.
  if (reply.ok) return true;
  const bool refused =
      reply.status >= 400 && reply.status < 500 && reply.status != 401 && reply.status != 408 && reply.status != 429;
  if (refused) logLine("games report refused for good: " + reply.error);
  return refused;
}

// The score is the one required field; a missing rank reads as 0 and a missing name as "".
std::optional<ScoreEntry> scoreEntry(const json& e) {
  if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) return std::nullopt;
  return ScoreEntry{number(e, "rank"), number(e, "score"), text(e, "displayName"), flag(e, "own")};
}

}  // namespace

RestGamesService::RestGamesService(std::shared_ptr<RestSession> session, MainThreadQueue& queue)
    : session_(std::move(session)), queue_(queue) {}

// There is no prompt of the client's own on a desktop: the game's dialog signs in through the
// AccountGate, and both modes then go on with the session or the kept sign-in.
void RestGamesService::authenticate(bool, std::function<void(bool ok)> done) {
  // The failure is posted rather than called, so done runs after this method has returned.
  if (!session_->loadGames()) {
    if (done) queue_.post([done = std::move(done)] { done(false); });
    return;
  }
  gamesSignIn(std::move(done));
}

void RestGamesService::authenticateLocalUser(std::function<void(bool ok)> done) { authenticate(true, std::move(done)); }

void RestGamesService::gamesSignIn(std::function<void(bool ok)> done) {
  auto state = state_;
  auto session = session_;
  // Read but not raised: using the kept tokens is no change of player, so answers still on their
  // way remain valid. A signOut or password sign-in in the meantime makes this answer stale.
  const int generation = state->generation;
  auto answered = [state, session, generation, done = std::move(done)](const RestReply& reply) {
    const std::string code = text(reply.body, "serverAuthCode"), email = text(reply.body, "email");
    // An ok reply without a code or an e-mail counts as a failure. A failure with the refresh
    // token still present, such as a lost connection, leaves authenticated as it was.
    const bool ok = reply.ok && state->generation == generation && !code.empty() && !email.empty();
    if (ok) {
      state->authenticated = true;
      state->email = email;
      state->displayName = text(reply.body, "displayName");
      state->authCode = code;
    } else if (state->generation == generation && session->games.refresh.empty()) {
      state->authenticated = false;  // the server refused the kept sign-in
    }
    if (done) done(ok);
  };
  call("POST", "/v1/games:signIn", json::object(), std::move(answered));
}

// A code works once, so it is handed out once.
std::string RestGamesService::serverAuthCode() {
  std::string code;
  // The swap leaves the stored code empty, so a second call returns "" until the next games
  // sign-in.
  code.swap(state_->authCode);
  return code;
}

// Writes into the shared State instead of replacing the pointer, so completions that hold it see
// the raised generation. With generation 4, an answer that captured 4 finds 5 and is stale.
// Unlocks not yet taken are dropped as well.
void RestGamesService::forget() { *state_ = State{false, "", "", "", state_->generation + 1, {}}; }

void RestGamesService::signOut() {
  forget();
  session_->signOut();
}

void RestGamesService::unlockAchievement(const std::string& id, std::function<void(bool ok)> done) {
  call("POST", "/v1/games/achievements/" + RestSession::escape(id) + ":unlock", json::object(),
       reported(std::move(done)));
}

void RestGamesService::incrementAchievement(const std::string& id, int steps, std::function<void(bool ok)> done) {
  call("POST", "/v1/games/achievements/" + RestSession::escape(id) + ":increment", {{"steps", steps}},
       reported(std::move(done)));
}

void RestGamesService::incrementAchievements(const std::string& requestId, const Steps& steps,
                                             std::function<void(bool ok)> done) {
  // The steps go out as a list of id and steps pairs under the caller's requestId, which is passed
  // on unchanged, so a resend of the batch can carry the same one.
  json increments = json::array();
  for (const auto& [id, n] : steps) increments.push_back({{"id", id}, {"steps", n}});
  call("POST", "/v1/games/achievements:batchIncrement", {{"requestId", requestId}, {"increments", increments}},
       reported(std::move(done)));
}

void RestGamesService::submitScore(const std::string& board, long long score, std::function<void(bool ok)> done) {
  call("POST", "/v1/games/leaderboards/" + RestSession::escape(board) + "/scores", {{"score", score}},
       [done = std::move(done)](const RestReply& reply) {
         // done hears whether the score is settled, so a score refused for good also gives true.
         const bool over = settled(reply);
         if (done) done(over);
       });
}

// An answer of an earlier sign-in announces nothing to whoever plays now.
RestDone RestGamesService::reported(std::function<void(bool ok)> done) {
  // Runs while the request is being put together, so the captured generation is that of the player
  // who made the report.
  return [state = state_, generation = state_->generation, done = std::move(done)](const RestReply& reply) {
    // A batch is answered with an array and a single report with one object; wrapping the object
    // lets one loop read both.
    const json single = json::array({reply.body});
    for (const json& answer : reply.body.is_array() ? reply.body : single) {
      // A stale answer only loses its unlocks; done below still hears whether the report is
      // settled.
      if (!reply.ok || !flag(answer, "newlyUnlocked") || state->generation != generation) continue;
      const std::string id = text(answer, "id"), title = text(answer, "title");
      // Queued before done runs, so the completion can already fetch them with takeUnlock.
      state->unlocks.push_back(Unlock{id, title.empty() ? id : title});
    }
    const bool over = settled(reply);
    if (done) done(over);
  };
}

bool RestGamesService::takeAccountDeleted() {
  if (!session_->accountGone) return false;
  // Cleared first, so that one deletion is reported by one call; signOut then drops the player's
  // state and the session's tokens.
  session_->accountGone = false;
  signOut();
  return true;
}

bool RestGamesService::takeUnlock(Unlock& out) {
  // Hands out one unlock for each call, oldest first; out is untouched when there is none.
  if (state_->unlocks.empty()) return false;
  out = std::move(state_->unlocks.front());
  state_->unlocks.pop_front();
  return true;
}

void RestGamesService::loadAchievements(std::function<void(bool ok, const std::vector<AchievementState>&)> done) {
  call("GET", "/v1/games/achievements", nullptr, [done = std::move(done)](const RestReply& reply) {
    if (!done) return;
    const json* list = reply.ok && reply.body.is_object() && reply.body.contains("achievements")
                           ? &reply.body["achievements"]
                           : nullptr;
    // A missing or malformed list is a failure, while an empty array is a success with no
    // achievements.
    if (!list || !list->is_array()) return done(false, {});
    std::vector<AchievementState> out;
    for (const json& a : *list) {
      // An entry without an id is skipped and the others are kept.
      if (text(a, "id").empty()) continue;
      out.push_back({text(a, "id"), text(a, "title"), text(a, "description"), text(a, "type") == "INCREMENTAL",
                     number(a, "currentSteps"), number(a, "totalSteps"), flag(a, "unlocked")});
    }
    done(true, out);
  });
}

void RestGamesService::loadTopScores(const std::string& board,
                                     std::function<void(bool ok, const LeaderboardPage&)> done) {
  call("GET", "/v1/games/leaderboards/" + RestSession::escape(board) + "/scores", nullptr,
       [done = std::move(done)](const RestReply& reply) {
         if (!done) return;
         if (!reply.ok || !reply.body.is_object() || !reply.body.contains("top") || !reply.body["top"].is_array())
           return done(false, {});
         LeaderboardPage page;
         for (const json& e : reply.body["top"])
           if (auto entry = scoreEntry(e)) page.top.push_back(*entry);
         // A null or incomplete own entry leaves page.own empty without failing the page.
         if (reply.body.contains("own")) page.own = scoreEntry(reply.body["own"]);
         // The entry's place in the answer marks it as the player's, whatever its own flag says.
         if (page.own) page.own->own = true;
         done(true, page);
       });
}

void RestGamesService::loadPlayerScore(const std::string& board, std::function<void(bool ok, long long score)> done) {
  // Requests the same page as loadTopScores and uses just the own entry. A player without a score
  // and a failed request both give false and 0.
  call("GET", "/v1/games/leaderboards/" + RestSession::escape(board) + "/scores", nullptr,
       [done = std::move(done)](const RestReply& reply) {
         if (!done) return;
         const json* own =
             reply.ok && reply.body.is_object() && reply.body.contains("own") ? &reply.body["own"] : nullptr;
         if (own && own->is_object() && own->contains("score") && (*own)["score"].is_number_integer())
           done(true, (*own)["score"].get<long long>());
         else done(false, 0);
       });
}

void RestGamesService::call(const std::string& method, const std::string& path, const json& body, RestDone done) {
  // Either token is enough to go on, so a sign-in with only a refresh token left is still passed
  // to authorized. The status 0 below keeps a report unsettled.
  if (session_->games.id.empty() && session_->games.refresh.empty()) {
    if (done) queue_.post([done = std::move(done)] { done(RestReply{false, 0, nullptr, "not signed in"}); });
    return;
  }
  const std::string url = session_->baseUrl() + path;
  // A null body, as the GET callers pass, sends nothing; json::object() sends "{}".
  const std::string payload = body.is_null() ? "" : body.dump();
  session_->authorized(
      RestSession::Login::Games,
      [method, url, payload](const std::string& id) {
        // Built for each send from the token given, so a renewed token gets into the header.
        return HttpRequest{method, url, payload, {"Authorization: Bearer " + id}};
      },
      std::move(done));
}

void RestGamesService::signUp(const std::string& email, const std::string& password, const std::string& displayName,
                              Done done) {
  passwordSignIn("/v1/accounts:signUp", {{"email", email}, {"password", password}, {"displayName", displayName}},
                 std::move(done));
}

void RestGamesService::signInWithPassword(const std::string& email, const std::string& password, Done done) {
  passwordSignIn("/v1/accounts:signInWithPassword", {{"email", email}, {"password", password}}, std::move(done));
}

// A new account or sign-in replaces whoever was signed in before, here and on disk.
void RestGamesService::passwordSignIn(const std::string& path, const json& body, Done done) {
  auto state = state_;
  auto session = session_;
  // Raised before sending, so the latest attempt wins: if the first holds 5 and a second raises it
  // to 6, the first one's answer is turned away even if it arrives last. Reports still on their
  // way lose their unlocks even when this attempt fails.
  const int generation = ++state->generation;
  session->post(path, body, [state, session, generation, done = std::move(done)](const RestReply& reply) {
    const std::string id = text(reply.body, "idToken"), refresh = text(reply.body, "refreshToken");
    if (state->generation != generation) {
      if (done) done(false, "replaced by a later sign-in");
      return;
    }
    // Returning here leaves the earlier player's state and tokens as they were.
    if (!reply.ok || id.empty() || refresh.empty()) {
      if (done) done(false, reply.error.empty() ? "the cloud server's answer has no token" : reply.error);
      return;
    }
    *state = State{false, text(reply.body, "email"), text(reply.body, "displayName"), "", generation, {}};
    session->signOut();  // ends the earlier sign-ins, if any, on the server too
    // Has to come after signOut, which would otherwise end the new sign-in too. The state stays
    // unauthenticated until authenticate uses these tokens.
    session->keepGames({id, refresh});
    if (done) done(true, "");
  });
}

}  // namespace dl
