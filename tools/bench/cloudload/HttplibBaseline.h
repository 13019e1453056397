#pragma once

#include <memory>
#include <string>
#include <thread>

#include "tools/bench/cloudload/BaselineStore.h"
#include "tools/bench/cloudload/Endpoint.h"

namespace httplib {
class Server;
}

// A plain handler over cpp-httplib, the cloud server's HTTP library, and a BaselineStore, in this
// process on a free loopback port: GET and PATCH /PATH.json answer as the cloud server does, with
// no accounts, rules or log. The library's settings are left as the server leaves them (a
// kept-alive connection closed after 5 requests, no TCP_NODELAY). Another HTTP library's baseline
// is a sibling over the same store.
class HttplibBaseline {
 public:
  explicit HttplibBaseline(const std::string& dbPath);
  ~HttplibBaseline();
  HttplibBaseline(const HttplibBaseline&) = delete;
  HttplibBaseline& operator=(const HttplibBaseline&) = delete;

  Endpoint endpoint() const { return {"127.0.0.1", port_}; }

 private:
  BaselineStore store_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread thread_;
};
