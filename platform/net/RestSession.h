#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/store/TokenFile.h"

namespace dl {

// An answer of the cloud server: ok only for a 2xx status with a JSON body.
struct RestReply {
  bool ok = false;
  long status = 0;  // 0: no answer at all
  nlohmann::json body;
  std::string error;  // the server's message, or why there was no usable answer
};
using RestDone = std::function<void(const RestReply&)>;

struct RestTokens {
  std::string id, refresh;
};

// What the REST clients share: the server's address, the one HTTP worker, and the sign-ins. The
// games sign-in is the one kept on disk; the authentication service's own sign-in, when there is
// one, is the cloud database's. Used on the main thread only.
class RestSession : public std::enable_shared_from_this<RestSession> {
 public:
  enum class Login { Games, Auth };

  RestSession(std::string baseUrl, std::shared_ptr<HttpClient> http, std::string tokenFile = {});

  const std::string& baseUrl() const { return base_; }
  HttpClient& http() { return *http_; }

  void send(HttpRequest request, RestDone done);
  void post(const std::string& path, const nlohmann::json& body, RestDone done);
  // Sends the request that `build` makes for the ID token of `tokens`; an ID token that is missing
  // or has run out is renewed once with the refresh token first.
  using Build = std::function<HttpRequest(const std::string& idToken)>;
  void authorized(Login login, Build build, RestDone done);

  RestTokens games, auth;
  RestTokens& tokens(Login login) { return login == Login::Games ? games : auth; }
  // The cloud goes with the authentication service's sign-in, or with the games one before it.
  Login cloudLogin() const { return auth.refresh.empty() ? Login::Games : Login::Auth; }

  // Renews the ID token once and sends the request `build` makes with it; a refused renewal is the
  // answer.
  void renewThen(Login login, Build build, RestDone done);

  // Set when a renewal was refused because the account is gone (USER_NOT_FOUND): the account
  // was deleted elsewhere, and the sign-in has been forgotten.
  bool accountGone = false;

  // The games sign-in, kept on disk; loading it gives a refresh token only.
  void keepGames(RestTokens tokens);
  bool loadGames();
  // Ends both sign-ins on the server (nobody waits) and forgets them here and on disk.
  void signOut();

  // A path segment or query value in %-escapes, everything but the unreserved characters.
  static std::string escape(const std::string& text);
  std::string treeUrl(const std::string& path, const std::string& idToken) const;

 private:
  void renew(Login login, std::function<void(bool ok, const RestReply& failure)> done);

  std::string base_;
  std::shared_ptr<HttpClient> http_;
  TokenFile tokenFile_;
};

}  // namespace dl
