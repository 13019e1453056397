/*
 * Queues achievement and score reports and lets one at a time out to the games service. The public
 * calls fold a new report into a waiting one or push it, then pump() sends the head if nothing is
 * in flight and no pause holds it. The head stays in the queue until answered() hears success, so
 * a failure simply leaves it there for a later pump(). clear() empties the queue and also makes
 * answers still on their way count for nothing.
 */
#include "online/GamesReports.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "online/CloudOutbox.h"
#include "platform/core/Log.h"
#include "platform/net/Services.h"
#include "shell/GlobalData.h"

namespace {

// May be null, so callers test it before use; push() and pump() also compare it to notice that the
// service has changed.
dl::GamesService* games() { return ctx().services().games.get(); }

// Random, not the engine's seeded source: battles must repeat exactly whatever the network does.
std::string newRequestId() {
  static std::mt19937_64 gen{std::random_device{}()};
  // Two 64-bit numbers at 16 hex digits each, plus the closing zero: 32 + 1.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                static_cast<unsigned long long>(gen()));
  return text;
}

}  // namespace

double GamesReports::now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GamesReports::increment(const Steps& steps, bool kills) {
  if (!ctx().authentic()) {
    if (auto* g = games()) g->incrementAchievements(newRequestId(), steps, {});
    return;
  }
  // Just the tail is tried, so increments never move ahead of an unlock or score queued between. A
  // tail of {a: 2} joined by {a: 1, b: 1} becomes {a: 3, b: 1}.
  if (!queue_.empty() && queue_.back().kind == Report::Increments && !queue_.back().sent) {
    Report& tail = queue_.back();
    for (const auto& step : steps) {
      auto it =
          std::find_if(tail.steps.begin(), tail.steps.end(), [&](const auto& s) { return s.first == step.first; });
      if (it != tail.steps.end()) it->second += step.second;
      else tail.steps.push_back(step);
    }
    // One kill step puts the whole joined request under the kill interval.
    tail.kills = tail.kills || kills;
  } else {
    Report r;
    r.steps = steps;
    r.id = newRequestId();
    r.kills = kills;
    push(std::move(r));
  }
  pump();
}

void GamesReports::unlock(const std::string& id) {
  if (!ctx().authentic()) return;
  for (const Report& r : queue_)
    if (r.kind == Report::Unlock && r.id == id && !r.sent) return;
  Report r;
  r.kind = Report::Unlock;
  r.id = id;
  push(std::move(r));
  pump();
}

void GamesReports::score(const std::string& board, long long score) {
  if (!ctx().authentic()) return;
  for (Report& r : queue_)
    if (r.kind == Report::Score && r.id == board && !r.sent) {
      r.score = std::max(r.score, score);
      return;
    }
  Report r;
  r.kind = Report::Score;
  r.id = board;
  r.score = score;
  push(std::move(r));
  pump();
}

void GamesReports::push(Report r) {
  if (service_ != games()) {
    clear();  // what waited was for another service, whose answers will not come here
    service_ = games();
  }
  // Folding keeps the queue short; a queue this long means a fault, and the oldest report goes.
  if (queue_.size() >= kMaxWaiting) {
    dl::logLine("games reports: too many wait, the oldest is dropped");
    // With a request in flight the front must stay, because answered() pops the front; the second
    // report goes instead.
    queue_.erase(queue_.begin() + (inFlight_ ? 1 : 0));
  }
  queue_.push_back(std::move(r));
}

void GamesReports::pump() {
  if (service_ != games()) clear();
  if (inFlight_ || queue_.empty()) return;
  if (!ctx().authentic()) {
    dl::logLine("games reports: " + std::to_string(queue_.size()) + " dropped, nobody is signed in any more");
    clear();
    return;
  }
  const double t = now();
  Report& head = queue_.front();
  // A held head also holds everything behind it, which keeps the order. After kills sent at 10.0
  // s, a head with kills waits until 11.0 s.
  if (t < retryAt_ || (head.kills && t < lastKills_ + kKillInterval)) return;
  if (head.kills) lastKills_ = t;
  send(head);
}

void GamesReports::send(Report& r) {
  dl::GamesService* g = games();
  if (!g) return;
  // Both flags are set before the call, so an answer that comes during the call finds them in
  // place.
  r.sent = true;
  inFlight_ = true;
  // Watches the current generation without keeping it alive. clear() replaces it and the
  // destructor releases it, so a late answer finds it expired and never reaches answered().
  std::weak_ptr<int> sent = generation_;
  auto done = [this, sent](bool ok) {
    if (!sent.expired()) answered(ok);
  };
  switch (r.kind) {
    case Report::Increments: g->incrementAchievements(r.id, r.steps, done); break;
    case Report::Unlock: g->unlockAchievement(r.id, done); break;
    case Report::Score: g->submitScore(r.id, r.score, done); break;
  }
}

void GamesReports::answered(bool ok) {
  inFlight_ = false;
  if (ok) {
    if (!queue_.empty()) queue_.pop_front();
    failures_ = 0;
    retryAt_ = 0;
    // One answer proves the server reachable, so the outbox is told as well.
    ctx().part<CloudOutbox>().serverBack();
    pump();
    return;
  }
  ++failures_;
  retryAt_ = now() + CloudOutbox::delayAfter(failures_);
  // Logged for the first failure in a row, so a long outage does not fill the log.
  if (failures_ == 1) dl::logLine("games report failed; it waits and is sent again");
}

void GamesReports::clear() {
  queue_.clear();
  inFlight_ = false;
  failures_ = 0;
  retryAt_ = 0;
  // Far enough in the past that the next kill report is not held by the interval.
  lastKills_ = -1e300;
  generation_ = std::make_shared<int>(0);
}
