// A page starts no programs: in the browser the game uses the server that --cloud or the setting
// cloud_url names, and with neither it plays offline and says so (OnlineSetup finds no server
// binary beside the page). These keep UserCloud linking; nothing reaches them.
#include "platform/net/CloudProcess.h"

namespace dl {

std::unique_ptr<CloudProcess> CloudProcess::start(const std::string&, const std::string&, const std::string&,
                                                  std::string& error) {
  error = "a page cannot start a program";
  return nullptr;
}

std::string CloudProcess::startApart(const std::string&, const std::vector<std::string>&, const std::string&,
                                     std::string& error) {
  error = "a page cannot start a program";
  return "";
}

void CloudProcess::stop() {}

}  // namespace dl
