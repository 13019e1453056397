/*
 * Decides once, in the constructor, whether the services talk to a cloud server, and undoes that
 * in the destructor. An empty url_ means offline at every step, and then the services already
 * installed stay as they are. Otherwise the three REST services share one RestSession, and through
 * it one HttpClient and one set of tokens.
 */
#include "platform/net/OnlineSetup.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/RestAuthService.h"
#include "platform/net/RestCloudDatabase.h"
#include "platform/net/RestGamesService.h"
#include "platform/net/Services.h"
#include "platform/net/UserCloud.h"

namespace fs = std::filesystem;

namespace dl {

OnlineSetup::OnlineSetup(const OnlineChoice& choice, Services& services, MainThreadQueue& queue, HttpTimeouts timeouts)
    : services_(services), queue_(queue) {
  if (choice.offline) return;
  url_ = choice.url;
  // A given address wins and server_ stays null. startOwnServer reports failure only by leaving
  // url_ empty, which the next check relies on.
  if (url_.empty()) startOwnServer(choice);
  if (url_.empty()) return;
  http_ = std::make_shared<HttpClient>(queue, timeouts);
  // With dataDir "/d" the path is "/d/cloud_token"; without a directory it is empty.
  const std::string tokens = choice.dataDir.empty() ? "" : (fs::path(choice.dataDir) / kTokenFile).string();
  auto session = std::make_shared<RestSession>(url_, http_, tokens);
  services_.install(std::make_unique<RestGamesService>(session, queue));
  services_.install(std::make_unique<RestAuthService>(session, queue));
  services_.install(std::make_unique<RestCloudDatabase>(session, queue));
  logDebug("online services on " + url_);
}

OnlineSetup::~OnlineSetup() {
  // http_ is set only when the REST services were installed, so a null one means there is nothing
  // to put back.
  if (!http_) return;
  Services offline = Services::offline(queue_);
  services_.install(std::move(offline.games));
  services_.install(std::move(offline.auth));
  services_.install(std::move(offline.cloud));
  // Completions still queued hold the session, not the worker's thread: it ends here.
  http_->stop();
  // Given up last, after the network worker has stopped sending to it.
  server_.reset();
}

std::string OnlineSetup::findServer(const std::string& binDir) {
  if (binDir.empty()) return "";
  for (const fs::path& candidate :
       {fs::path(binDir) / "server" / "dustline-cloud", fs::path(binDir) / "dustline-cloud"})
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  return "";
}

void OnlineSetup::startOwnServer(const OnlineChoice& choice) {
  const std::string binary = findServer(choice.binDir);
  if (binary.empty()) {
    logLine("no cloud server: dustline-cloud not found beside the game, playing offline");
    return;
  }
  std::string error;
  const std::string home = choice.cloudHome.empty() ? UserCloud::home() : choice.cloudHome;
  server_ = UserCloud::join(home, binary, choice.dataDir, error);
  if (!server_) {
    logLine("no cloud server: " + error + ", playing offline");
    return;
  }
  url_ = server_->url();
}

}  // namespace dl
