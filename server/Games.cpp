/*
 * Answers a player's achievement and leaderboard requests from the settings and the database. Ids
 * and bodies are checked before a write starts. Database::write may run its callback again after a
 * conflict, so the callbacks set their results afresh and logging waits until the write has
 * returned. Single increments, unlocks and batches all meet in advanceIn, which holds the step
 * arithmetic, while submitScore lets outOfRange judge a score inside the same transaction that
 * stores it.
 */
#include "server/Games.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "server/Log.h"
#include "server/PublicName.h"

using nlohmann::json;

namespace {
// More than any report could honestly carry; keeps the arithmetic far from overflow.
constexpr std::int64_t kMaxSteps = 1'000'000'000;

const Reply kNoAchievement = Reply::error(404, "ACHIEVEMENT_NOT_FOUND");
const Reply kNoBoard = Reply::error(404, "LEADERBOARD_NOT_FOUND");
}  // namespace

Games::Games(Database& db, Clock clock, GameSettings settings)
    : db_(db), clock_(std::move(clock)), settings_(std::move(settings)) {}

// Walks the settings, not the table, so a row whose achievement has left the games file is not
// shown, and one without a row shows as locked with 0 steps.
Reply Games::achievements(const User& user) {
  json list = json::array();
  db_.read([&](Database& db) {
    for (const auto& a : settings_.achievements) {
      auto q = db.prepare("SELECT steps, unlocked FROM achievements WHERE uid = ? AND id = ?");
      // The columns may be read only when step() found a row, so each read below is guarded by
      // `seen`.
      const bool seen = q.bind(1, user.uid).bind(2, a.id).step();
      json entry = {{"id", a.id},
                    {"title", a.title},
                    {"description", a.description},
                    {"type", a.steps > 0 ? "INCREMENTAL" : "STANDARD"},
                    {"unlocked", seen && q.integer(1) != 0}};
      if (a.steps > 0) {
        entry["totalSteps"] = a.steps;
        entry["currentSteps"] = seen ? q.integer(0) : 0;
      }
      list.push_back(std::move(entry));
    }
  });
  return {200, {{"achievements", list}}};
}

Reply Games::increment(const User& user, const std::string& id, const json& body) {
  const auto* a = settings_.achievement(id);
  if (!a) return kNoAchievement;
  if (a->steps == 0) return Reply::error(400, "NOT_INCREMENTAL");
  // value() throws on anything but an object, hence the test first. A missing "steps" becomes null
  // and is refused as no integer.
  const json steps = body.is_object() ? body.value("steps", json()) : json();
  // The parser keeps an integer above the signed 64-bit range as unsigned; it turns negative when
  // converted, so the lower bound refuses it too.
  if (!steps.is_number_integer() || steps.get<std::int64_t>() < 0 || steps.get<std::int64_t>() > kMaxSteps)
    return Reply::error(400, "INVALID_STEPS");
  return advance(user, *a, steps.get<std::int64_t>());
}

Reply Games::unlock(const User& user, const std::string& id) {
  const auto* a = settings_.achievement(id);
  if (!a) return kNoAchievement;
  // Enough steps to reach the total from any start: with a total of 50 and 20 done, advanceIn
  // stores min(50, 70) = 50. A plain achievement counts as one step.
  return advance(user, *a, std::max<std::int64_t>(a->steps, 1));
}

// Steps stop at the total; reaching it unlocks, once.
Reply Games::advance(const User& user, const GameSettings::Achievement& a, std::int64_t steps) {
  json reply;
  db_.write([&](Database& db) { reply = advanceIn(db, user, a, steps); });
  logUnlocks(user, json::array({reply}));
  return {200, reply};
}

// After the commit: a write run again after a conflict would log twice.
void Games::logUnlocks(const User& user, const json& replies) {
  for (const auto& r : replies)
    if (r.value("newlyUnlocked", false)) logLine("achievement " + r.value("id", "") + " unlocked uid=" + user.uid);
}

// Must run inside a write, since it reads the row and stores a value computed from it. With a
// total of 100, 95 done and 10 more, it stores 100 and reports newlyUnlocked; the next call finds
// the flag set and reports false.
json Games::advanceIn(Database& db, const User& user, const GameSettings::Achievement& a, std::int64_t steps) {
  const std::int64_t total = std::max<std::int64_t>(a.steps, 1);
  auto q = db.prepare("SELECT steps, unlocked FROM achievements WHERE uid = ? AND id = ?");
  const bool seen = q.bind(1, user.uid).bind(2, a.id).step();
  const std::int64_t before = seen ? q.integer(0) : 0;
  const bool wasUnlocked = seen && q.integer(1) != 0;
  const std::int64_t now = std::min(total, before + steps);
  const bool newly = !wasUnlocked && now >= total;
  // The row is written even for 0 steps. The stored flag is never cleared, even if the games file
  // later raises the total above the player's steps.
  db.prepare(
        "INSERT INTO achievements (uid, id, steps, unlocked) VALUES (?, ?, ?, ?) ON CONFLICT (uid, id) DO UPDATE "
        "SET steps = excluded.steps, unlocked = excluded.unlocked")
      .bind(1, user.uid)
      .bind(2, a.id)
      .bind(3, now)
      .bind(4, std::int64_t{wasUnlocked || newly})
      .run();
  json reply = {{"id", a.id}, {"title", a.title}, {"unlocked", now >= total}, {"newlyUnlocked", newly}};
  if (a.steps > 0) {
    reply["currentSteps"] = now;
    reply["totalSteps"] = a.steps;
  }
  return reply;
}

namespace {
// The type is tested first because get_ref throws on anything but a string.
bool requestIdOk(const json& id) {
  if (!id.is_string()) return false;
  const std::string& s = id.get_ref<const std::string&>();
  return !s.empty() && s.size() <= Games::kMaxRequestId &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}
}  // namespace

// A client may send the same batch again under the same requestId, for instance after losing the
// answer, without its steps counting twice. An empty list is accepted and remembered like any
// other.
Reply Games::batchIncrement(const User& user, const json& body) {
  const json requestId = body.is_object() ? body.value("requestId", json()) : json();
  const json increments = body.is_object() ? body.value("increments", json()) : json();
  if (!requestIdOk(requestId)) return Reply::error(400, "INVALID_REQUEST_ID");
  if (!increments.is_array() || increments.size() > kMaxIncrements) return Reply::error(400, "INVALID_INCREMENTS");
  // Everything is checked before anything is applied: a request goes whole or not at all.
  std::vector<std::pair<const GameSettings::Achievement*, std::int64_t>> plan;
  for (const json& inc : increments) {
    const json id = inc.is_object() ? inc.value("id", json()) : json();
    const auto* a = id.is_string() ? settings_.achievement(id.get<std::string>()) : nullptr;
    if (!a) return kNoAchievement;
    if (a->steps == 0) return Reply::error(400, "NOT_INCREMENTAL");
    // `inc` is known to be an object here: otherwise `id` would be null and the loop would have
    // answered already.
    const json steps = inc.value("steps", json());
    if (!steps.is_number_integer() || steps.get<std::int64_t>() < 0 || steps.get<std::int64_t>() > kMaxSteps)
      return Reply::error(400, "INVALID_STEPS");
    plan.emplace_back(a, steps.get<std::int64_t>());
  }
  json replies = json::array();
  // Read once before the write, so that each run of it uses the same time for the purge and for
  // the new row.
  const std::int64_t now = clock_();
  bool applied = false;
  db_.write([&](Database& db) {
    replies = json::array();
    applied = false;
    // Clears the expired requests of all players. An id older than kRequestIdSeconds is forgotten,
    // and sending it again applies its steps again.
    db.prepare("DELETE FROM increment_requests WHERE at < ?").bind(1, now - kRequestIdSeconds).run();
    auto seen = db.prepare("SELECT reply FROM increment_requests WHERE uid = ? AND id = ?");
    // A known id gets the stored reply whatever the increments now say. That reply may still carry
    // newlyUnlocked, so `applied` stays false to keep the unlock from being logged again.
    if (seen.bind(1, user.uid).bind(2, requestId.get<std::string>()).step()) {
      replies = json::parse(seen.text(0));
      return;
    }
    applied = true;
    // An achievement may appear twice in one batch. The later entry sees the earlier one's row: 3
    // steps and then 4, from 0 and below the total, answer 3 and then 7.
    for (const auto& [a, steps] : plan) replies.push_back(advanceIn(db, user, *a, steps));
    // Stored in the same transaction as the steps, so neither can be committed without the other.
    db.prepare("INSERT INTO increment_requests (uid, id, reply, at) VALUES (?, ?, ?, ?)")
        .bind(1, user.uid)
        .bind(2, requestId.get<std::string>())
        .bind(3, replies.dump())
        .bind(4, now)
        .run();
  });
  if (applied) logUnlocks(user, replies);
  return {200, replies};
}

Reply Games::submitScore(const User& user, const std::string& board, const json& body) {
  const auto* b = settings_.leaderboard(board);
  if (!b) return kNoBoard;
  const json score = body.is_object() ? body.value("score", json()) : json();
  if (!score.is_number_integer() || score.get<std::int64_t>() < 0) return Reply::error(400, "INVALID_SCORE");
  const std::int64_t wanted = score.get<std::int64_t>();
  json own;
  std::string refusal;
  db_.write([&](Database& db) {
    own = nullptr;
    // Judged inside the write, so that no other submission can change the entry between this check
    // and the upsert. A refusal returns normally and commits a transaction that changed nothing.
    refusal = outOfRange(db, *b, user, wanted);
    if (!refusal.empty()) return;
    // A player's entry keeps their best; an equal score keeps the earlier time and so its place.
    db.prepare(
          "INSERT INTO scores (board, uid, score, at) VALUES (?, ?, ?, ?) ON CONFLICT (board, uid) DO UPDATE "
          "SET score = excluded.score, at = excluded.at WHERE excluded.score > scores.score")
        .bind(1, board)
        .bind(2, user.uid)
        .bind(3, wanted)
        .bind(4, clock_())
        .run();
    // Read after the upsert, so the rank reflects the new score. When the submitted score was no
    // better, this is the older, higher entry.
    own = ownEntry(db, user, board);
  });
  if (!refusal.empty()) {
    // The exact bound goes to the log only; the player gets just the general code.
    logLine("score refused uid=" + user.uid + " board=" + board + ": " + refusal);
    return Reply::error(400, "SCORE_OUT_OF_RANGE");
  }
  return {200, own};
}

// Why a raise of the player's entry to `wanted` is more than battles can give, or "" when it is
// not. A score no higher than the entry raises nothing and passes.
std::string Games::outOfRange(Database& db, const GameSettings::Leaderboard& b, const User& user,
                              std::int64_t wanted) const {
  auto q = db.prepare("SELECT score, at FROM scores WHERE board = ? AND uid = ?");
  const bool seen = q.bind(1, b.id).bind(2, user.uid).step();
  // The upsert changes `at` only together with a higher score, so this is the time of the last
  // raise. Without an entry both values are 0.
  const std::int64_t current = seen ? q.integer(0) : 0, raisedAt = seen ? q.integer(1) : 0;
  if (wanted <= current) return "";
  const std::int64_t increase = wanted - current;
  // With a bound of 500 and an entry of 1200, 1700 passes and 1701 is refused. A first score is
  // measured from 0, so it meets the same bound.
  if (b.maxBattleScore > 0 && increase > b.maxBattleScore)
    return "increase " + std::to_string(increase) + " above one battle's " + std::to_string(b.maxBattleScore);
  const std::int64_t since = clock_() - raisedAt;
  // A player with no entry, or one of 0, has nothing to wait for. With a minimum of 60, a raise 59
  // seconds after the last is refused and one after 60 passes.
  if (current > 0 && b.minBattleSeconds > 0 && since < b.minBattleSeconds)
    return "increase " + std::to_string(since) + " s after the last, sooner than a battle";
  return "";
}

Reply Games::scores(const User& user, const std::string& board) {
  if (!settings_.leaderboard(board)) return kNoBoard;
  json top = json::array(), own;
  db_.read([&](Database& db) {
    top = json::array();
    // Fetched apart from the top rows, so a player ranked below them still sees their own place.
    // The read opens no transaction, so a score stored between the two queries may show in one and
    // not the other.
    own = ownEntry(db, user, board);
    // Scores of 90, 90 and 70 get ranks 1, 1 and 3. Among equals the earlier time comes first, and
    // the uid settles what is left, so the order is stable.
    auto q = db.prepare(
        "SELECT s.score, a.display_name, s.uid, (SELECT COUNT(*) FROM scores b WHERE b.board = s.board AND "
        "b.score > s.score) + 1, a.email FROM scores s JOIN accounts a ON a.uid = s.uid WHERE s.board = ? "
        "ORDER BY s.score DESC, s.at, s.uid LIMIT ?");
    q.bind(1, board).bind(2, std::int64_t{kTopRows});
    while (q.step())
      top.push_back({{"rank", q.integer(3)},
                     {"score", q.integer(0)},
                     {"displayName", PublicName::of(q.text(1), q.text(4), q.text(2))},
                     {"own", q.text(2) == user.uid}});
  });
  return {200, {{"leaderboard", board}, {"own", own}, {"top", top}}};
}

// Ranks count the players strictly ahead, so equal scores share a rank.
json Games::ownEntry(Database& db, const User& user, const std::string& board) const {
  auto q = db.prepare(
      "SELECT s.score, (SELECT COUNT(*) FROM scores b WHERE b.board = s.board AND b.score > s.score) + 1 "
      "FROM scores s WHERE s.board = ? AND s.uid = ?");
  // A player without a score on this board gets null, which goes into the answer as it is.
  if (!q.bind(1, board).bind(2, user.uid).step()) return nullptr;
  return {{"rank", q.integer(1)},
          {"score", q.integer(0)},
          {"displayName", PublicName::of(user.displayName, user.email, user.uid)}};
}
