#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <string>
#include <vector>

#include "tools/bench/cloudload/Endpoint.h"
#include "tools/bench/cloudload/HttpConnection.h"

// C client threads, each on one kept-alive connection of its own, looping over their own record
// for a while; what they saw.
class LoadRun {
 public:
  enum class Mix { Get, Patch, Both };

  struct Client {
    Endpoint endpoint;
    std::uint32_t source = 0;  // see HttpConnection
    // Run on the client's connection before the clock starts; gives the record's request target.
    std::function<std::string(HttpConnection&)> prepare;
  };

  struct Result {
    long requests = 0;
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0;
    int reconnects = 0;
    std::string error;  // the first failure; a run with one is no figure
    double requestsPerSecond() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
  };

  LoadRun(std::vector<Client> clients, Mix mix, double seconds, bool quickAck, const std::atomic<bool>& interrupted);
  // Once.
  Result run();

 private:
  struct Seen {
    std::vector<float> latenciesMs;
    int reconnects = 0;
    bool ready = false;  // counted down on ready_
    std::string error;
  };
  void drive(std::size_t index, Seen& seen);
  // The n-th value a client writes, as its JSON member: a number as a decimal string, as the game
  // writes its own.
  static std::string coins(long n);

  std::vector<Client> clients_;
  Mix mix_;
  double seconds_;
  bool quickAck_;
  const std::atomic<bool>& interrupted_;
  std::latch ready_;
  std::atomic<bool> go_{false};
  std::atomic<std::int64_t> endNs_{0};
};
