#include "online/CloudOutbox.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "online/CloudSave.h"
#include "online/GamesReports.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Services.h"
#include "platform/store/PrefsStore.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"

namespace {
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double CloudOutbox::delayAfter(int failures) {
  if (failures <= 0) return 0;
  double d = kFirstDelay;
  for (int i = 1; i < failures && d < kLongestDelay; ++i) d *= 2;
  return std::min(d, kLongestDelay);
}

void CloudOutbox::reset() {
  inFlight_.clear();
  failures_ = 0;
  retryAt_ = 0;
  generation_ = std::make_shared<int>(0);
}

void CloudOutbox::pump() {
  if (pumping_) return;  // a write dropped while sending commits, which calls here again
  pumping_ = true;
  dl::PrefsStore& store = dl::Engine::get().prefs();
  const dl::CloudDatabase* cloud = ctx().services().cloud.get();
  // What is in flight went from another save, to another cloud or for another account: its answer
  // is not this queue's.
  if (store.id() != store_ || cloud != cloud_ || ctx().shared().email != account_) {
    reset();
    store_ = store.id();
    cloud_ = cloud;
    account_ = ctx().shared().email;
    // A change goes out as it is committed, not a frame later.
    store.onCloudCommitted([this] { pump(); });
  }
  sendDue(store);
  pumping_ = false;
}

void CloudOutbox::sendDue(dl::PrefsStore& store) {
  if (account_.empty() || inFlight_.size() >= kInFlight) return;
  const double now = clock_ ? clock_() : steadySeconds();
  if (now < retryAt_) return;
  const std::string prefix = CloudQueue::prefix(account_);
  for (const dl::CloudWrite& w : store.cloudOutbox().under(prefix)) {
    if (inFlight_.size() >= kInFlight) break;
    if (!inFlight_.count(w.path)) send(prefix, w.path, w.value);
  }
}

void CloudOutbox::send(const std::string& prefix, const std::string& path, const std::string& value) {
  std::optional<dl::CloudRef> ref = CloudSave::record(account_);
  if (!ref) return;
  for (size_t start = prefix.size(); start < path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    ref = ref->child(path.substr(start, end - start));
    start = end + 1;
  }
  const nlohmann::json body = nlohmann::json::parse(value, nullptr, false);
  if (!ref->error().empty() || body.is_discarded()) {
    // No server would ever take it: waiting on it would only hold the others up.
    // The path is logged below the record only: the record's key is made from an e-mail.
    dl::logLine("cloud write dropped: " + path.substr(prefix.size()) + " cannot be written (" + ref->error() + ")");
    dl::Engine::get().prefs().confirmCloud(path, value);
    return;
  }
  inFlight_.insert(path);
  std::weak_ptr<int> sent = generation_;
  ref->set(body, [this, sent, path, value](bool ok, const std::string& error) {
    if (sent.expired()) return;
    answered(path, value, ok, error);
  });
}

void CloudOutbox::answered(const std::string& path, const std::string& value, bool ok, const std::string& error) {
  inFlight_.erase(path);
  if (ok) {
    failures_ = 0;
    retryAt_ = 0;
    ctx().part<GamesReports>().serverBack();
    dl::Engine::get().prefs().confirmCloud(path, value);
    return;
  }
  const double now = clock_ ? clock_() : steadySeconds();
  // Several writes in flight fail together: one pause for them all.
  if (now >= retryAt_) {
    ++failures_;
    retryAt_ = now + delayAfter(failures_);
    if (failures_ == 1) dl::logLine("cloud write failed (" + error + "); the changes wait and are sent again");
  }
}
