#pragma once

#include <memory>
#include <string>

#include "tools/bench/cloudload/BaselineStore.h"
#include "tools/bench/cloudload/Endpoint.h"

// A plain handler over Boost.Beast, the cloud server's HTTP library, and a BaselineStore, in this
// process on a free loopback port: GET and PATCH /PATH.json answer as the cloud server does, with
// no accounts, rules, limits or log. Connections are kept alive with TCP_NODELAY, as the server
// keeps its own; the handler runs on the I/O threads, which wait on the store's one connection.
class BeastBaseline {
 public:
  explicit BeastBaseline(const std::string& dbPath);
  ~BeastBaseline();
  BeastBaseline(const BeastBaseline&) = delete;
  BeastBaseline& operator=(const BeastBaseline&) = delete;

  Endpoint endpoint() const { return {"127.0.0.1", port_}; }

 private:
  struct Loop;  // the Asio side, kept out of this header

  BaselineStore store_;
  std::unique_ptr<Loop> loop_;
  int port_ = -1;
};
