/*
 * Checks names and values before they reach a cloud database, and supplies the default parts of
 * the service interfaces. A CloudRef gathers its path through child; its operations either pass
 * that path to the database's virtual methods or hand the problem to refuseRead or refuseWrite.
 * Refusals go through the completion queue, so a caller's callback does not run inside its own
 * call.
 */
#include "platform/net/Services.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/net/AccountGate.h"
#include "platform/net/OfflineServices.h"

namespace dl {

namespace {

// Keys inside written values become child names too, so they obey the same rule.
std::string valueProblem(const nlohmann::json& value) {
  // Depth first, a key before what lies under it, and the first problem found is returned. Array
  // elements have no names of their own to check, but objects inside them do.
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      std::string problem = CloudRef::nameProblem(key);
      if (problem.empty()) problem = valueProblem(child);
      if (!problem.empty()) return problem;
    }
  } else if (value.is_array()) {
    for (const auto& child : value) {
      std::string problem = valueProblem(child);
      if (!problem.empty()) return problem;
    }
  }
  return "";
}

}  // namespace

void GamesService::incrementAchievements(const std::string&, const Steps& steps, std::function<void(bool ok)> done) {
  // The last increment's answer stands for the request: it arrives as the service's answers do.
  for (size_t i = 0; i < steps.size(); ++i) {
    std::function<void(bool)> answer;
    // The request id is not used here, so sending the list again would count its steps twice; done
    // therefore hears true whatever the last answer was.
    if (done && i + 1 == steps.size()) answer = [done](bool) { done(true); };
    incrementAchievement(steps[i].first, steps[i].second, std::move(answer));
  }
}

CloudRef::CloudRef(CloudDatabase* db, std::string path, std::string error)
    : db_(db), path_(std::move(path)), error_(std::move(error)) {}

std::string CloudRef::nameProblem(const std::string& name) {
  if (name.empty()) return "empty child name";
  // Read as unsigned, the bytes of UTF-8 letters are 0x80 and above; as negative chars they would
  // pass for control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "control character in child name";
    if (c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']')
      return std::string("child name contains '") + static_cast<char>(c) + "'";
  }
  return "";
}

CloudRef CloudRef::child(const std::string& name) const {
  // The first refusal sticks: further children keep its text and path.
  if (!error_.empty()) return *this;
  std::string problem = nameProblem(name);
  if (!problem.empty()) return CloudRef(db_, path_, problem);
  // No slash is put after the root's empty path, so root, "users", "a" gives "users/a".
  return CloudRef(db_, path_.empty() ? name : path_ + "/" + name);
}

void CloudRef::getOnce(CloudReadDone done) const {
  // A read's callback has no place for a text, so the reason reaches the caller through error()
  // alone.
  if (!error_.empty()) db_->refuseRead(std::move(done));
  else db_->getAt(path_, std::move(done));
}

void CloudRef::set(const nlohmann::json& value, CloudWriteDone done) const {
  const std::string problem = error_.empty() ? valueProblem(value) : error_;
  if (!problem.empty()) db_->refuseWrite(std::move(done), problem);
  else db_->setAt(path_, value, std::move(done));
}

void CloudRef::update(const nlohmann::json& children, CloudWriteDone done) const {
  std::string problem = error_;
  if (problem.empty() && !children.is_object()) problem = "update needs an object of children";
  // The top-level keys are checked as names too, so a key such as "a/b" is refused, not taken as a
  // deeper path.
  if (problem.empty()) problem = valueProblem(children);
  if (!problem.empty()) db_->refuseWrite(std::move(done), problem);
  else db_->updateAt(path_, children, std::move(done));
}

void CloudRef::remove(CloudWriteDone done) const {
  if (!error_.empty()) db_->refuseWrite(std::move(done), error_);
  else db_->removeAt(path_, std::move(done));
}

void CloudDatabase::refuseRead(CloudReadDone done) {
  if (done) completions_.post([done = std::move(done)] { done(false, CloudSnapshot{}); });
}

void CloudDatabase::refuseWrite(CloudWriteDone done, const std::string& error) {
  if (done) completions_.post([done = std::move(done), error] { done(false, error); });
}

// Null when there is no games service or it is not an AccountGate. The pointer is not owned and
// dies with that service.
AccountGate* Services::accountGate() const { return dynamic_cast<AccountGate*>(games.get()); }

Services Services::offline(MainThreadQueue& queue) {
  Services services;
  services.games = std::make_unique<OfflineGamesService>(queue);
  services.auth = std::make_unique<OfflineAuthService>(queue);
  services.cloud = std::make_unique<OfflineCloudDatabase>(queue);
  services.ads = std::make_unique<OfflineAdsClient>(queue);
  return services;
}

}  // namespace dl
