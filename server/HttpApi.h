#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "server/Accounts.h"
#include "server/Games.h"
#include "server/JsonTree.h"
#include "server/Reply.h"

class HttpServer;
struct HttpRequest;

// The HTTP face of the server: the accounts and games endpoints under /v1/, and every other
// "<path>.json" as a node of the JSON tree.
class HttpApi {
 public:
  static constexpr std::size_t kMaxBody = 64 * 1024;
  static constexpr std::size_t kMaxDepth = 32;

  HttpApi(Accounts& accounts, JsonTree& tree, Games& games);

  // Registers the routes, limits and logging on a server that has not started yet.
  void install(HttpServer& server);

 private:
  void accountRoutes(HttpServer& server);
  void gamesRoutes(HttpServer& server);
  void treeRoutes(HttpServer& server);
  Reply tree(const HttpRequest& req, const std::string& method);
  // The account of the "Authorization: Bearer" token, or the 401 to answer.
  std::optional<User> bearer(const HttpRequest& req, Reply& refusal);

  Accounts& accounts_;
  JsonTree& tree_;
  Games& games_;
};
