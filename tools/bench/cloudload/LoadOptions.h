#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/bench/cloudload/LoadRun.h"

// The load program's command line.
struct LoadOptions {
  std::vector<int> instances{1};
  int clients = 8;
  double seconds = 5;
  std::string db;      // "" for a database of this run's own, removed after
  std::string server;  // the dustline-cloud binary
  LoadRun::Mix mix = LoadRun::Mix::Both;
  bool baseline = false;
  std::vector<int> instanceCpus;  // instance i runs on instanceCpus[i % size] alone; empty: anywhere
  bool delayedAck = false;        // acknowledge as an ordinary client does (see HttpConnection)
  bool help = false;

  static std::optional<LoadOptions> parse(int argc, char** argv, std::string& error);
  static const char* usage();
};
