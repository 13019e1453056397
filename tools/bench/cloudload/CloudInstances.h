#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tools/bench/cloudload/Endpoint.h"

// K dustline-cloud processes over one database, each on a free loopback port with the same
// flags (--db and the token secret), their logs in logDir. They are stopped (SIGTERM, then waited for) when this goes,
// whatever happened; should this program die first, the kernel sends each its SIGTERM.
class CloudInstances {
 public:
  // Throws std::runtime_error, having stopped those already started, when one does not start.
  // With `cpus`, instance i runs on cpus[i % size] alone.
  CloudInstances(const std::string& binary, const std::vector<std::string>& flags, int count, const std::string& logDir,
                 const std::vector<int>& cpus = {});
  ~CloudInstances();
  CloudInstances(const CloudInstances&) = delete;
  CloudInstances& operator=(const CloudInstances&) = delete;

  const std::vector<Endpoint>& endpoints() const { return endpoints_; }
  // Stops them all; "" when each ended with status 0, else what went wrong.
  std::string stop();

  // Runs `binary FLAGS... migrate` to its end; throws std::runtime_error, with its log, on a failure.
  static void migrate(const std::string& binary, const std::vector<std::string>& flags, const std::string& log);

 private:
  struct Instance {
    pid_t pid = 0;
    int out = -1;  // its standard output, read for the listening line
    std::string log;
  };
  // cpu -1: wherever this program may run.
  static Instance spawn(std::vector<std::string> args, const std::string& log, int cpu = -1);
  static Endpoint waitForListening(const Instance& instance);

  std::vector<Instance> instances_;
  std::vector<Endpoint> endpoints_;
};
