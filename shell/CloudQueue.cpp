/*
 * Turns changes to the signed-in player's record into queued writes in the save's outbox, each
 * under a path that starts with that account's prefix. The same prefix then selects what to count
 * or drop.
 */
#include "shell/CloudQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"
#include "shell/GlobalData.h"

std::string CloudQueue::userKey(const std::string& email) {
  std::string k = email;
  std::replace(k.begin(), k.end(), '.', '_');
  return k;
}

std::string CloudQueue::prefix(const std::string& email) { return "server_1/users/" + userKey(email) + "/"; }

void CloudQueue::put(const std::string& child, const std::string& value) {
  if (ctx().shared().email.empty()) return;
  // The value is stored as JSON text, quotes included: for user key "a_b", child "coins" and value
  // 250 queue "250" in quotes at server_1/users/a_b/coins.
  dl::Engine::get().prefs().queueCloud(prefix(ctx().shared().email) + child, nlohmann::json(value).dump());
}

void CloudQueue::drop(const std::string& email, std::int64_t upTo) {
  if (!email.empty()) dl::Engine::get().prefs().dropCloud(prefix(email), upTo);
}

std::int64_t CloudQueue::mark() { return dl::Engine::get().prefs().cloudOutbox().last(); }

int CloudQueue::waiting() {
  if (ctx().shared().email.empty()) return 0;
  return dl::Engine::get().prefs().cloudOutbox().count(prefix(ctx().shared().email));
}
