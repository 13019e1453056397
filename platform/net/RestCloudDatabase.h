#pragma once
#include <memory>

#include "platform/net/RestSession.h"
#include "platform/net/Services.h"

namespace dl {

class MainThreadQueue;

// The JSON tree of dustline-cloud over REST: "<path>.json?auth=ID-TOKEN".
class RestCloudDatabase : public CloudDatabase {
 public:
  // Maps whose keys are all small indices come back as sequences with null holes, however sparse,
  // so a reader meets one shape whichever the server chose.
  static constexpr int kMaxIndex = 1024;
  static nlohmann::json asRead(nlohmann::json value);

  RestCloudDatabase(std::shared_ptr<RestSession> session, MainThreadQueue& queue);

 protected:
  void getAt(const std::string& path, CloudReadDone done) override;
  void setAt(const std::string& path, const nlohmann::json& value, CloudWriteDone done) override;
  void updateAt(const std::string& path, const nlohmann::json& children, CloudWriteDone done) override;
  void removeAt(const std::string& path, CloudWriteDone done) override;

 private:
  void write(const std::string& method, const std::string& path, const nlohmann::json* value, CloudWriteDone done);
  void request(const std::string& method, const std::string& path, std::string body, RestDone done);

  std::shared_ptr<RestSession> session_;
};

}  // namespace dl
