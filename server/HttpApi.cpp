/*
 * Maps HTTP requests onto the accounts, the games service and the JSON tree, and sends each Reply
 * back as JSON. The account routes pass a parsed body straight on; the games routes first resolve
 * the bearer token; the tree routes take their token from the `auth` query parameter and ask Rules
 * before touching the store. Expected refusals travel as Reply values, while exceptions that
 * escape a handler end in the exception handler set by install, which picks 503 or 500. Paths
 * reach the log only through loggedPath.
 */
#include "server/HttpApi.h"

#include <algorithm>

#include "server/HttpServer.h"
#include "server/Log.h"
#include "server/Rules.h"
#include "server/StorageError.h"

using nlohmann::json;

namespace {

// dump throws on a string that is not valid UTF-8; inside a route that exception goes the way of
// any other and ends as a 500.
void send(HttpResponse& res, const Reply& reply) {
  res.status = reply.status;
  res.setContent(reply.body.dump(), "application/json");
}

// A body that is not JSON, or nests too deeply, never reaches the parser's recursion.
std::optional<json> parseBody(const HttpRequest& req, Reply& refusal) {
  if (!JsonTree::depthWithin(req.body, HttpApi::kMaxDepth)) {
    // The 32 in this text is kMaxDepth written out, so the two must change together.
    refusal = Reply::error(400, "Invalid data; the JSON nests deeper than 32 levels.");
    return std::nullopt;
  }
  // With exceptions off, bad text, an empty body included, yields a discarded value instead of
  // throwing, so the client gets a 400 and not the exception handler's 500.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) {
    refusal = Reply::error(400, "Invalid data; couldn't parse JSON object, array, or value.");
    return std::nullopt;
  }
  return body;
}

// Logs the path without its query (the token rides there) and without a user's key, which is an
// e-mail: any segment holding an "@" is left out.
std::string loggedPath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  // The `<=` lets a path that ends in "/" yield its last, empty segment; after the final segment
  // `start` is size + 1, which ends the loop.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    out += segment.find('@') == std::string::npos
               ? segment
               : "~" + segment.substr(std::min(segment.find(".json"), segment.size()));
    if (end < path.size()) out += '/';
    start = end + 1;
  }
  return out;
}

using Action = std::function<Reply(const json&)>;

// A POST endpoint that takes a JSON body.
HttpRouter::Handler withBody(Action action) {
  return [action = std::move(action)](const HttpRequest& req, HttpResponse& res) {
    Reply refusal;
    const auto body = parseBody(req, refusal);
    // `refusal` is filled exactly when parseBody returns nothing, so one of the two is ready to
    // send.
    send(res, body ? action(*body) : refusal);
  };
}

}  // namespace

// Only references are kept, and the handlers capture `this`: all three services and this object
// must outlive the server's last request.
HttpApi::HttpApi(Accounts& accounts, JsonTree& tree, Games& games) : accounts_(accounts), tree_(tree), games_(games) {}

// No route under /v1/ ends in ".json", so the tree's pattern cannot take a request meant for one
// of them. The body limit set here replaces the one in the server's settings.
void HttpApi::install(HttpServer& server) {
  server.setBodyLimit(kMaxBody);
  accountRoutes(server);
  gamesRoutes(server);
  treeRoutes(server);
  server.setErrorHandler([](const HttpRequest&, HttpResponse& res) {
    if (!res.body.empty()) return;
    const char* why = res.status == 413   ? "The request body is larger than 64 KiB."
                      : res.status == 404 ? "Not found."
                      : res.status == 431 ? "The request's head is larger than 8 KiB."
                      : res.status == 400
                          ? "Malformed request: its head, or a path or query that is not %-escaped UTF-8."
                          : "The request was refused.";
    send(res, Reply::error(res.status, why));
  });
  server.setExceptionHandler([](const HttpRequest& req, HttpResponse& res, std::exception_ptr ep) {
    // The database lost, or too busy for a write to get through: the client may try again.
    try {
      // Rethrowing is the way to learn the type behind an exception_ptr. The two storage errors
      // return from their catch; anything else falls through to the second try.
      std::rethrow_exception(ep);
    } catch (const StorageUnavailable& e) {
      logLine("database unavailable in " + req.method + " " + loggedPath(req.path) + ": " + e.what());
      return send(res, Reply::error(503, "The database is unavailable; try again later."));
    } catch (const StorageConflict& e) {
      logLine("write kept conflicting in " + req.method + " " + loggedPath(req.path));
      return send(res, Reply::error(503, "The database is busy; try again later."));
    } catch (...) {
    }
    // The exception's text goes to the log alone; the client sees just "Internal error."
    try {
      std::rethrow_exception(std::move(ep));
    } catch (const std::exception& e) {
      logLine("error in " + req.method + " " + loggedPath(req.path) + ": " + e.what());
    } catch (...) {
      logLine("error in " + req.method + " " + loggedPath(req.path));
    }
    send(res, Reply::error(500, "Internal error."));
  });
  // A path that did not decode is not logged at all: it might hide an e-mail in escapes.
  server.setLogger([](const HttpRequest& req, const HttpResponse& res) {
    logLine(req.method + " " + (req.path.empty() ? "-" : loggedPath(req.path)) + " " + std::to_string(res.status));
  });
}

void HttpApi::accountRoutes(HttpServer& server) {
  // The action needs this request's remote address, so the wrapper is built anew for each request.
  // It may capture by reference because it is called at once, while `req` is still alive.
  server.Post("/v1/accounts:signUp", [this](const HttpRequest& req, HttpResponse& res) {
    withBody([&](const json& b) { return accounts_.signUp(b, req.remoteAddr); })(req, res);
  });
  server.Post("/v1/accounts:signInWithPassword", [this](const HttpRequest& req, HttpResponse& res) {
    withBody([&](const json& b) { return accounts_.signIn(b, req.remoteAddr); })(req, res);
  });
  server.Post("/v1/accounts:signInWithIdp", [this](const HttpRequest& req, HttpResponse& res) {
    withBody([&](const json& b) { return accounts_.exchangeAuthCode(b, req.remoteAddr); })(req, res);
  });
  // These three need nothing but the body, so their handler is built once, at registration.
  // Deletion is also given the tree.
  server.Post("/v1/accounts:signOut", withBody([this](const json& b) { return accounts_.signOut(b); }));
  server.Post("/v1/token", withBody([this](const json& b) { return accounts_.refresh(b); }));
  server.Post("/v1/accounts:delete", withBody([this](const json& b) { return accounts_.deleteAccount(b, tree_); }));
}

void HttpApi::gamesRoutes(HttpServer& server) {
  // Each games route needs the signed-in account; `act` gets it with the request and its body.
  using Act = std::function<Reply(const User&, const HttpRequest&, const json&)>;
  auto signedIn = [this](Act act) {
    return [this, act = std::move(act)](const HttpRequest& req, HttpResponse& res) {
      Reply refusal;
      const auto user = bearer(req, refusal);
      // The token is settled first: without a user the body is not parsed and bearer's 401 stands,
      // even if the JSON is bad too. An empty body counts as {}, which lets GETs and POSTs without
      // a body through.
      const auto body = !user              ? std::nullopt
                        : req.body.empty() ? std::optional(json::object())
                                           : parseBody(req, refusal);
      send(res, body ? act(*user, req, *body) : refusal);
    };
  };
  server.Post("/v1/games:signIn", signedIn([this](const User& u, auto&, auto&) { return accounts_.issueAuthCode(u); }));
  server.Get("/v1/games/achievements",
             signedIn([this](const User& u, auto&, auto&) { return games_.achievements(u); }));
  server.Post("/v1/games/achievements:batchIncrement",
              signedIn([this](const User& u, auto&, const json& b) { return games_.batchIncrement(u, b); }));
  // The id's characters leave out ":", so the verb cannot slip into the group:
  // "/v1/games/achievements/first_win:unlock" gives "first_win" in matches[1].
  const std::string achievement = R"(/v1/games/achievements/([A-Za-z0-9_]+))";
  server.Post(achievement + ":increment", signedIn([this](const User& u, const HttpRequest& req, const json& b) {
                return games_.increment(u, req.matches[1], b);
              }));
  server.Post(achievement + ":unlock", signedIn([this](const User& u, const HttpRequest& req, auto&) {
                return games_.unlock(u, req.matches[1]);
              }));
  const std::string scores = R"(/v1/games/leaderboards/([A-Za-z0-9_]+)/scores)";
  server.Get(scores, signedIn([this](const User& u, const HttpRequest& req, auto&) {
               return games_.scores(u, req.matches[1]);
             }));
  server.Post(scores, signedIn([this](const User& u, const HttpRequest& req, const json& b) {
                return games_.submitScore(u, req.matches[1], b);
              }));
}

void HttpApi::treeRoutes(HttpServer& server) {
  // `method` is kept as a bare pointer, so route must be given string literals, which live as long
  // as the program.
  auto route = [this](const char* method) {
    return [this, method](const HttpRequest& req, HttpResponse& res) { send(res, tree(req, method)); };
  };
  // The group is the path without its leading slash and its ".json": "/a/b.json" gives "a/b", and
  // "/.json" gives the empty string.
  const char* pattern = R"(/(.*)\.json)";
  server.Get(pattern, route("GET"));
  server.Put(pattern, route("PUT"));
  server.Patch(pattern, route("PATCH"));
  server.Delete(pattern, route("DELETE"));
}

// The checks run in a fixed order: path (400), token (401), rules, and the body last, so a caller
// the rules turn away learns nothing about the body.
Reply HttpApi::tree(const HttpRequest& req, const std::string& method) {
  const auto path = JsonTree::parsePath(req.matches[1].str());
  if (!path) return Reply::error(400, "Invalid path: keys may not hold . $ # [ ] or control characters.");
  std::optional<User> user;
  // Without the parameter the request goes on as anonymous and the rules decide; a token that is
  // present but bad is a 401, whatever the rules would allow.
  if (req.hasParam("auth")) {
    user = accounts_.userForIdToken(req.param("auth"));
    if (!user) return Reply::error(401, "Auth token is expired or invalid.");
  }
  const auto access = method == "GET" ? Rules::Access::Read : Rules::Access::Write;
  // Zero means allowed; any other value is the status to answer.
  if (const int status = Rules::check(user ? &*user : nullptr, *path, access))
    return Reply::error(status, status == 401 ? "Sign in first." : "Permission denied.");
  // Checked again inside the write itself: a deletion of the account that lands between the check
  // above and the write must not see the write bring the record back.
  const JsonTree::Guard stillSignedIn = [&](Database& db) {
    if (!accounts_.holdIdToken(db, req.param("auth")))
      throw JsonTree::Refusal(401, "Auth token is expired or invalid.");
  };
  try {
    // A read has no guard, since it cannot bring a deleted record back.
    if (method == "GET") return {200, tree_.get(*path)};
    if (method == "DELETE") {
      tree_.remove(*path, stillSignedIn);
      return {200, nullptr};
    }
    Reply refusal;
    const auto body = parseBody(req, refusal);
    if (!body) return refusal;
    // Both answer with the body as it was sent, so a PATCH returns just the patch, not the merged
    // node.
    if (method == "PUT") tree_.put(*path, *body, stillSignedIn);
    else tree_.patch(*path, *body, stillSignedIn);
    return {200, *body};
  } catch (const JsonTree::Refusal& e) {
    // Catches the guard's refusal as well as the tree's own, each carrying its status.
    return Reply::error(e.status, e.what());
  }
}

std::optional<User> HttpApi::bearer(const HttpRequest& req, Reply& refusal) {
  const std::string header = req.header("Authorization");
  const std::string prefix = "Bearer ";
  // rfind from position 0 tests only the start of the header. A missing header reads as "", fails
  // the test and ends in the same 401 as a bad token.
  auto user = header.rfind(prefix, 0) == 0 ? accounts_.userForIdToken(header.substr(prefix.size())) : std::nullopt;
  if (!user) refusal = Reply::error(401, "Sign in first: the ID token is missing, expired or invalid.");
  return user;
}
