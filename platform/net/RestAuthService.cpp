/*
 * Trades a games server auth code for the cloud's own tokens, kept in session->auth, and deletes
 * the account with the cloud sign-in. Refusals found before anything is sent are posted to the
 * queue, so the caller's completion does not run inside its own call. Completions capture the
 * session rather than this object, so they do not depend on the service still existing.
 */
#include "platform/net/RestAuthService.h"

#include "platform/core/MainThreadQueue.h"

using nlohmann::json;

namespace dl {

namespace {
// A body that is no object, a missing key and a value of another type all give "", so callers need
// only test for emptiness.
std::string text(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}
}  // namespace

RestAuthService::RestAuthService(std::shared_ptr<RestSession> session, MainThreadQueue& queue)
    : session_(std::move(session)), queue_(queue) {}

AuthCredential RestAuthService::credentialFromServerAuthCode(const std::string& code) {
  return AuthCredential{kKind, code};
}

void RestAuthService::signIn(const AuthCredential& credential, std::function<void(AuthStatus, const AuthUser&)> done) {
  if (credential.kind != kKind || credential.code.empty()) {
    if (done) queue_.post([done = std::move(done)] { done(AuthStatus::Faulted, AuthUser{}); });
    return;
  }
  auto session = session_;
  session->post("/v1/accounts:signInWithIdp", {{"serverAuthCode", credential.code}},
                [session, done](const RestReply& reply) {
                  const std::string id = text(reply.body, "idToken"), refresh = text(reply.body, "refreshToken");
                  const std::string uid = text(reply.body, "localId");
                  // All three fields are required even when the reply is ok. A failure here leaves
                  // the earlier session->auth in place.
                  if (!reply.ok || id.empty() || refresh.empty() || uid.empty()) {
                    if (done) done(AuthStatus::Faulted, AuthUser{});
                    return;
                  }
                  // The earlier sign-in of this service, if any, ends on the server.
                  if (!session->auth.refresh.empty())
                    session->post("/v1/accounts:signOut", {{"refreshToken", session->auth.refresh}}, {});
                  // Has to follow the sign-out above, which still reads the old refresh token.
                  session->auth = {id, refresh};
                  if (done) done(AuthStatus::Completed, AuthUser{uid, text(reply.body, "displayName")});
                });
}

void RestAuthService::deleteUser(std::function<void(bool, const std::string&)> done) {
  auto session = session_;
  // Chosen once and captured, so the second try uses the same sign-in as the first, whatever
  // cloudLogin() would answer by then.
  const RestSession::Login login = session->cloudLogin();
  if (session->tokens(login).id.empty() && session->tokens(login).refresh.empty()) {
    if (done) queue_.post([done = std::move(done)] { done(false, "not signed in"); });
    return;
  }
  const std::string url = session->baseUrl() + "/v1/accounts:delete";
  // Called with the ID token for each send, because the token is part of the body and a renewed
  // one must replace it there.
  RestSession::Build build = [url](const std::string& id) {
    return HttpRequest{"POST", url, json{{"idToken", id}}.dump(), {}};
  };
  auto answered = [done](const RestReply& reply) {
    if (done) done(reply.ok, reply.ok ? "" : reply.error);
  };
  // The endpoint names a dead ID token in its body, not with a 401: renew once and send again.
  session->authorized(login, build, [session, login, build, answered](const RestReply& reply) {
    // The second try reports straight to answered, so a repeated INVALID_ID_TOKEN ends as an error
    // instead of a loop.
    if (reply.status == 400 && reply.error == "INVALID_ID_TOKEN" && !session->tokens(login).refresh.empty())
      session->renewThen(login, build, answered);
    else answered(reply);
  });
}

}  // namespace dl
