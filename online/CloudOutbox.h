#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace dl {
class CloudDatabase;
class PrefsStore;
}  // namespace dl

// Sends the cloud writes that wait in the save (CloudQueue) for the signed-in player's record:
// oldest first, a few at a time, each row removed only once the server took that very value, so
// a newer value queued meanwhile goes next. Any failure pauses sending, 1 s at first and twice as
// long after each failure in a row, up to a minute; whatever still waits at quitting goes at the
// next start.
class CloudOutbox {
 public:
  static constexpr int kInFlight = 4;
  static constexpr double kFirstDelay = 1, kLongestDelay = 60;
  using Clock = std::function<double()>;  // seconds, steady

  // One per engine: ctx().part<CloudOutbox>().
  // Every frame, and after each commit that queued a write: sends what is due.
  void pump();
  // The pause after `failures` failures in a row.
  static double delayAfter(int failures);
  double retryAt() const { return retryAt_; }
  int failures() const { return failures_; }
  // The server answered something else: it is back, so the pause ends now.
  void serverBack() { retryAt_ = 0; }
  // Forgets what is in flight and the pause, as for a new save or a new account.
  void reset();
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  void sendDue(dl::PrefsStore& store);
  void send(const std::string& account, const std::string& path, const std::string& value);
  void answered(const std::string& path, const std::string& value, bool ok, const std::string& error);

  Clock clock_;
  std::uint64_t store_ = 0;                   // the id of the save whose rows are in flight
  const dl::CloudDatabase* cloud_ = nullptr;  // and the cloud they went to
  bool pumping_ = false;
  std::string account_;
  std::set<std::string> inFlight_;  // paths
  int failures_ = 0;
  double retryAt_ = 0;
  // Answers of requests sent before a reset find it changed and are ignored.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
