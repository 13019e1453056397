/*
 * Signs a load client up or renews its tokens over that client's connection, and builds the record
 * path that carries the current ID token. Both sign-in calls go through post and field, which turn
 * a refusal or an absent token into an exception. signIn has to run before recordTarget, and a
 * target built before a later signIn still holds the older token.
 */
#include "tools/bench/cloudload/LoadAccount.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

using nlohmann::json;

namespace {

json post(HttpConnection& connection, const std::string& target, const json& body) {
  const auto response = connection.request("POST", target, body.dump());
  // Parsing without exceptions lets a body that is not JSON be reported below with its status and
  // text.
  const json answer = json::parse(response.body, nullptr, false);
  if (response.status != 200 || !answer.is_object()) {
    const std::string why = answer.is_object() && answer.contains("error") ? answer["error"].dump() : response.body;
    throw std::runtime_error(target + " answered " + std::to_string(response.status) + ": " + why);
  }
  return answer;
}

std::string field(const json& answer, const char* name) {
  if (!answer.contains(name) || !answer[name].is_string()) throw std::runtime_error(std::string("no ") + name);
  return answer[name].get<std::string>();
}

}  // namespace

LoadAccount::LoadAccount(const std::string& tag) : email_("load-" + tag + "@example.com") {}

void LoadAccount::signIn(HttpConnection& connection) {
  if (refreshToken_.empty()) {
    const json answer = post(connection, "/v1/accounts:signUp",
                             {{"email", email_}, {"password", "dust-load-password"}, {"displayName", "load"}});
    idToken_ = field(answer, "idToken");
    refreshToken_ = field(answer, "refreshToken");
    return;
  }
  const json answer =
      post(connection, "/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", refreshToken_}});
  // The refresh answer spells its fields with underscores, unlike the sign-up answer.
  idToken_ = field(answer, "id_token");
  refreshToken_ = field(answer, "refresh_token");
}

std::string LoadAccount::recordTarget() const {
  std::string key = email_;
  // Every dot is replaced, so the example.com ending becomes example_com.
  std::replace(key.begin(), key.end(), '.', '_');
  // Tokens are URL-safe as the server makes them; anything else would need escaping here.
  return "/server_1/users/" + key + ".json?auth=" + idToken_;
}
