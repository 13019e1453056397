#pragma once
#include <memory>
#include <string>

#include "platform/HttpClient.h"

namespace dl {

class CloudProcess;
class MainThreadQueue;

struct OnlineChoice {
  bool offline = false;  // keep the offline services
  std::string url;       // the cloud server; "" starts our own
  std::string dataDir;   // the kept sign-in, and our own server's database and log
  std::string binDir;    // where the game's binary lies; our own server is looked for from there
};

// Puts the chosen services in place for the life of this object: the REST clients of a cloud
// server, or the offline ones when asked to or when no server can be had. At the end the offline
// services return, the network worker stops and our own server, if any, is stopped.
class OnlineSetup {
 public:
  static constexpr const char* kTokenFile = "cloud_token";
  static constexpr const char* kServerDb = "cloud.db";
  static constexpr const char* kServerLog = "dustline-cloud.log";

  OnlineSetup(const OnlineChoice& choice, MainThreadQueue& queue, HttpTimeouts timeouts = {});
  ~OnlineSetup();
  OnlineSetup(const OnlineSetup&) = delete;
  OnlineSetup& operator=(const OnlineSetup&) = delete;

  const std::string& url() const { return url_; }  // "" when offline
  const CloudProcess* ownServer() const { return server_.get(); }
  // dustline-cloud in the build's server folder or beside the binary; "" when neither has it.
  static std::string findServer(const std::string& binDir);

 private:
  void startOwnServer(const OnlineChoice& choice);

  MainThreadQueue& queue_;
  std::unique_ptr<CloudProcess> server_;
  std::shared_ptr<HttpClient> http_;
  std::string url_;
};

}  // namespace dl
