#pragma once
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"

namespace dl {

class MainThreadQueue;
class UserCloud;
struct Services;

struct OnlineChoice {
  bool offline = false;   // keep the offline services
  std::string url;        // the cloud server; "" uses the user's own
  std::string dataDir;    // the kept sign-in; an older game's server database is taken from there
  std::string binDir;     // where the game's binary lies; our own server is looked for from there
  std::string cloudHome;  // where the user's own server lives; "" for UserCloud::home()
};

// Puts the chosen services in place for the life of this object: the REST clients of a cloud
// server, or the offline ones when asked to or when no server can be had. At the end the offline
// services return, the network worker stops and this game's share of the user's own server, if
// it used it, is given up (the server goes by itself when no game is left).
class OnlineSetup {
 public:
  static constexpr const char* kTokenFile = "cloud_token";

  // The services are the engine's (Engine::services), answering on its queue.
  OnlineSetup(const OnlineChoice& choice, Services& services, MainThreadQueue& queue, HttpTimeouts timeouts = {});
  ~OnlineSetup();
  OnlineSetup(const OnlineSetup&) = delete;
  OnlineSetup& operator=(const OnlineSetup&) = delete;

  const std::string& url() const { return url_; }  // "" when offline
  const UserCloud* ownServer() const { return server_.get(); }
  // dustline-cloud in the build's server folder or beside the binary; "" when neither has it.
  static std::string findServer(const std::string& binDir);

 private:
  void startOwnServer(const OnlineChoice& choice);

  Services& services_;
  MainThreadQueue& queue_;
  std::unique_ptr<UserCloud> server_;
  std::shared_ptr<HttpClient> http_;
  std::string url_;
};

}  // namespace dl
