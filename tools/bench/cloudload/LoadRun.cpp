/*
 * Runs one thread per client and gathers their latencies, reconnects and first error into one
 * result. Each thread prepares its connection and record, counts down ready_ and waits on go_; run
 * then sets the common end time and releases them together. The latch cannot be reset and go_
 * stays set, so an object serves a single run.
 */
#include "tools/bench/cloudload/LoadRun.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double percentile(const std::vector<float>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())));
  return sorted[at];
}

}  // namespace

// ready_ is sized from clients_, not from the moved parameter, which needs clients_ to be declared
// before ready_.
LoadRun::LoadRun(std::vector<Client> clients, Mix mix, double seconds, bool quickAck,
                 const std::atomic<bool>& interrupted)
    : clients_(std::move(clients)),
      mix_(mix),
      seconds_(seconds),
      quickAck_(quickAck),
      interrupted_(interrupted),
      ready_(static_cast<std::ptrdiff_t>(clients_.size())) {}

// The values run from 300 to 999 and then repeat, so two writes in a row always differ.
std::string LoadRun::coins(long n) { return R"("coins":")" + std::to_string(300 + n % 700) + R"(")"; }

LoadRun::Result LoadRun::run() {
  // Sized before the threads start and never resized; each thread touches only its own element, so
  // no lock is needed, and run reads them after the joins.
  std::vector<Seen> seen(clients_.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < clients_.size(); ++i)
    threads.emplace_back([this, i, &seen] {
      try {
        drive(i, seen[i]);
      } catch (const std::exception& e) {
        seen[i].error = e.what();
      }
      // A client that failed before the start still counts, so that the others are not held.
      if (!seen[i].ready) ready_.count_down();
    });
  // Every client is connected and signed in before the clock starts.
  ready_.wait();
  const std::int64_t startNs = nowNs();
  // Stored before go_, so a client that sees go_ set also sees the end time.
  endNs_ = startNs + static_cast<std::int64_t>(seconds_ * 1e9);
  go_ = true;
  go_.notify_all();
  for (std::thread& t : threads) t.join();
  const std::int64_t stopNs = nowNs();

  Result result;
  std::vector<float> all;
  for (const Seen& s : seen) {
    all.insert(all.end(), s.latenciesMs.begin(), s.latenciesMs.end());
    result.reconnects += s.reconnects;
    // The first error in client order, not in time.
    if (result.error.empty()) result.error = s.error;
  }
  std::sort(all.begin(), all.end());
  result.requests = static_cast<long>(all.size());
  // Measured up to the last join, so requests still under way at the end time count in both the
  // number and the seconds.
  result.seconds = static_cast<double>(stopNs - startNs) / 1e9;
  result.p50Ms = percentile(all, 0.50);
  result.p99Ms = percentile(all, 0.99);
  if (result.error.empty() && interrupted_) result.error = "interrupted";
  if (result.error.empty() && result.requests == 0) result.error = "no request was answered";
  return result;
}

void LoadRun::drive(std::size_t index, Seen& seen) {
  const Client& client = clients_[index];
  HttpConnection connection(client.endpoint.host, client.endpoint.port, client.source, quickAck_);
  const std::string target = client.prepare(connection);
  // The record is there before anything reads it.
  std::string written = coins(0);
  const auto first = connection.request("PATCH", target, "{" + written + "}");
  if (first.status != 200) throw std::runtime_error("the first PATCH answered " + std::to_string(first.status));
  seen.latenciesMs.reserve(1 << 16);
  // Reconnects made while preparing are left out of the result.
  const int reconnectsBefore = connection.reconnects();
  seen.ready = true;
  ready_.count_down();
  go_.wait(false);
  const std::int64_t end = endNs_;
  // The end is checked only between requests, so one already sent is finished and counted.
  for (long n = 1; nowNs() < end && !interrupted_; ++n) {
    // With Both, odd n writes and even n reads, so each GET checks the PATCH just before it.
    const bool patch = mix_ == Mix::Patch || (mix_ == Mix::Both && n % 2 == 1);
    const std::string change = patch ? coins(n) : "";
    const auto sent = Clock::now();
    const auto response =
        patch ? connection.request("PATCH", target, "{" + change + "}") : connection.request("GET", target);
    seen.latenciesMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - sent).count());
    if (response.status != 200) {
      seen.error = (patch ? "PATCH answered " : "GET answered ") + std::to_string(response.status) + ": " +
                   response.body.substr(0, 200);
      break;
    }
    // A client reads back what it wrote last: a store that loses or reorders writes fails the run.
    if (patch) written = change;
    else if (response.body.find(written) == std::string::npos) {
      seen.error = "GET answered a record without the last write: " + response.body.substr(0, 200);
      break;
    }
  }
  seen.reconnects = connection.reconnects() - reconnectsBefore;
}
