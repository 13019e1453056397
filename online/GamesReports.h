#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The signed-in player's reports to the games service, sent one at a time in the order they were
// made, each sent again after a failure (1 s, then twice as long after each failure in a row, up to a
// minute) until the service has it. What waits is folded together so it cannot pile up: increments
// made one after another join one request, an unlock waiting already is not queued twice, and a
// waiting score takes the higher of the two. Increments go in one request with an id of their own,
// which the service applies once however often it is sent. The kill counters leave at most once a
// second. Reports are not kept over a restart. Nobody signed in: increments go to the service as
// they come, which drops them, and nothing waits.
class GamesReports {
 public:
  using Steps = std::vector<std::pair<std::string, int>>;
  using Clock = std::function<double()>;
  static constexpr double kKillInterval = 1;
  static constexpr size_t kMaxWaiting = 64;

  // One per engine: ctx().part<GamesReports>().
  void increment(const Steps& steps, bool kills);
  void unlock(const std::string& id);
  void score(const std::string& board, long long score);
  // Every frame, and after each answer: sends the first report when it is due.
  void pump();
  // The server answered something else: it is back, so the pause ends now.
  void serverBack() {
    retryAt_ = 0;
    pump();
  }
  // Forgets what waits (a sign-out: it was the last player's) and any pause.
  void clear();
  size_t waiting() const { return queue_.size(); }
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  struct Report {
    enum Kind { Increments, Unlock, Score } kind = Increments;
    Steps steps;
    std::string id;  // the request id of increments, the achievement or the board otherwise
    long long score = 0;
    bool kills = false;
    bool sent = false;  // once sent, a report is never changed: its request id may have been applied
  };
  double now() const;
  void push(Report r);
  void send(Report& r);
  void answered(bool ok);

  std::deque<Report> queue_;
  const void* service_ = nullptr;  // the games service the queue is for
  Clock clock_;
  bool inFlight_ = false;
  int failures_ = 0;
  double retryAt_ = 0;
  double lastKills_ = -1e300;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
