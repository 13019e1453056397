/*
 * Turns HTTP answers into RestReply values and sends requests that carry an ID token, renewing
 * that token when it is missing or refused. authorized sends what the build callback makes; with
 * no ID token, or after a 401, renewThen calls renew and sends a freshly built request. Renewals
 * and sign-out change the same token pairs, so the callbacks look the pair up again when an answer
 * arrives. The refresh token of the games pair is also kept in the token file.
 */
#include "platform/net/RestSession.h"

#include "platform/store/PercentEscape.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

using nlohmann::json;

namespace dl {

namespace {

RestReply toReply(const HttpResponse& r) {
  RestReply reply;
  reply.status = r.status;
  if (r.status == 0) {
    reply.error = r.error.empty() ? "no answer from the cloud server" : r.error;
    return reply;
  }
  // Parsing without exceptions gives a discarded value for a bad body. An empty body counts as bad
  // too, so a bare 204 ends with ok false.
  reply.body = json::parse(r.body, nullptr, false);
  const bool parsed = !reply.body.is_discarded();
  if (r.status >= 200 && r.status < 300) {
    reply.ok = parsed;
    if (!parsed) reply.error = "the cloud server's answer is not JSON";
    return reply;
  }
  const json* message = nullptr;
  if (parsed && reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_object()) {
    const auto& e = reply.body["error"];
    if (e.contains("message") && e["message"].is_string()) message = &e["message"];
  }
  // A 400 with {"error":{"message":"USER_NOT_FOUND"}} gives the error "USER_NOT_FOUND", the text
  // renew compares; a body without such a message gives the status number instead.
  reply.error = message ? message->get<std::string>() : "the cloud server answered " + std::to_string(r.status);
  if (!parsed) reply.body = nullptr;
  return reply;
}

std::string stringAt(const json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}

}  // namespace

RestSession::RestSession(std::string baseUrl, std::shared_ptr<HttpClient> http, std::string tokenFile)
    : base_(std::move(baseUrl)), http_(std::move(http)), tokenFile_(std::move(tokenFile)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

void RestSession::send(HttpRequest request, RestDone done) {
  http_->send(std::move(request), [done = std::move(done)](const HttpResponse& r) {
    if (done) done(toReply(r));
  });
}

void RestSession::post(const std::string& path, const json& body, RestDone done) {
  send(HttpRequest{"POST", base_ + path, body.dump(), {}}, std::move(done));
}

void RestSession::authorized(Login login, Build build, RestDone done) {
  // A request made before the silent sign-in, as a write left waiting at the last quit, goes with
  // the kept sign-in too.
  if (login == Login::Games) loadGames();
  const RestTokens& t = tokens(login);
  // With neither token the request still goes out, built for an empty ID token.
  if (t.id.empty() && !t.refresh.empty()) {
    renewThen(login, std::move(build), std::move(done));
    return;
  }
  auto self = shared_from_this();
  // build is copied, not moved: the same call also runs it, and the order in which arguments are
  // evaluated is not fixed. self keeps the session alive until the answer.
  send(build(t.id), [self, login, build, done](const RestReply& reply) {
    if (reply.status == 401 && !self->tokens(login).refresh.empty()) self->renewThen(login, build, done);
    else if (done) done(reply);
  });
}

// Renews once and sends once more; a second refusal is the answer.
void RestSession::renewThen(Login login, Build build, RestDone done) {
  auto self = shared_from_this();
  renew(login, [self, login, build = std::move(build), done = std::move(done)](bool ok, const RestReply& failure) {
    if (!ok) {
      if (done) done(failure);
      return;
    }
    self->send(build(self->tokens(login).id), done);
  });
}

void RestSession::renew(Login login, std::function<void(bool, const RestReply&)> done) {
  const std::string refresh = tokens(login).refresh;
  auto self = shared_from_this();
  post("/v1/token", {{"grant_type", "refresh_token"}, {"refresh_token", refresh}},
       [self, login, refresh, done = std::move(done)](const RestReply& reply) {
         RestTokens& t = self->tokens(login);
         // An answer for a refresh token no longer held must not overwrite or clear what took its
         // place.
         if (t.refresh != refresh) {  // signed out or signed in anew meanwhile
           done(false, RestReply{false, 0, nullptr, "signed out"});
           return;
         }
         const std::string id = stringAt(reply.body, "id_token");
         if (!reply.ok || id.empty()) {
           // Only the server's own refusal ends the sign-in; a network fault may pass.
           if (reply.status == 400) {
             const bool gone = reply.error == "USER_NOT_FOUND";
             logLine(gone ? "the account of the kept sign-in was deleted"
                          : "the kept sign-in was refused by the cloud server");
             t = {};
             if (login == Login::Games) self->tokenFile_.remove();
             if (gone) self->accountGone = true;
           }
           // A 2xx JSON answer without an id_token arrives here with ok true and no error text, so
           // both are set on a copy.
           RestReply failure = reply;
           failure.ok = false;
           if (failure.error.empty()) failure.error = "the cloud server's answer has no token";
           done(false, failure);
           return;
         }
         const std::string next = stringAt(reply.body, "refresh_token");
         // The server may hand out a new refresh token; when it sends none, the old one stays in
         // use.
         RestTokens renewed{id, next.empty() ? refresh : next};
         if (login == Login::Games) self->keepGames(renewed);
         else t = renewed;
         done(true, reply);
       });
}

void RestSession::keepGames(RestTokens tokens) {
  // Compared before the move below empties the argument. A renewal that brings just a new ID token
  // leaves the file alone.
  const bool changed = tokens.refresh != games.refresh;
  games = std::move(tokens);
  if (changed) tokenFile_.write(games.refresh);
}

bool RestSession::loadGames() {
  if (!games.refresh.empty()) return true;
  // The empty ID token makes authorized renew before its first send.
  games = {"", tokenFile_.read()};
  return !games.refresh.empty();
}

void RestSession::signOut() {
  // The requests are made before the pairs are cleared, since they need the refresh tokens. A
  // renewal still under way then finds its token gone and reports "signed out".
  for (RestTokens* t : {&games, &auth})
    if (!t->refresh.empty()) post("/v1/accounts:signOut", {{"refreshToken", t->refresh}}, {});
  games = {};
  auth = {};
  tokenFile_.remove();
}

std::string RestSession::escape(const std::string& text) { return percentEscape(text); }

std::string RestSession::treeUrl(const std::string& path, const std::string& idToken) const {
  std::string url = base_ + "/";
  size_t start = 0;
  while (start < path.size()) {
    // The last segment has no slash after it, so npos is cut to the path's length and the loop
    // ends. "users/a b" becomes "/users/a%20b.json" after the base address; an empty path gives
    // "/.json".
    const size_t end = std::min(path.find('/', start), path.size());
    if (start > 0) url += '/';
    url += escape(path.substr(start, end - start));
    start = end + 1;
  }
  url += ".json";
  if (!idToken.empty()) url += "?auth=" + escape(idToken);
  return url;
}

}  // namespace dl
