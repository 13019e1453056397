#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

// Cross-origin answers for the game's page in a browser. Only the origins the operator allows get
// the headers (none by default, so a server answers no page but its own), each by its exact name:
// never "*". The game sends its tokens in the body, the Authorization header and the query, never
// in cookies, so no origin is ever told that credentials are allowed.
class Cors {
 public:
  explicit Cors(std::vector<std::string> origins = {}) : origins_(std::move(origins)) {}

  // An origin as a browser sends it, lowercased: http:// or https://, a host, an optional port,
  // nothing after. nullopt for anything else, "*" and "null" included.
  static std::optional<std::string> origin(const std::string& text);
  // OPTIONS with Origin and Access-Control-Request-Method: the browser asks before a request.
  static bool preflight(const HttpRequest& req);

  bool allows(const std::string& origin) const;
  bool any() const { return !origins_.empty(); }
  // The answer to a preflight: 204 with what the routes take for an allowed origin, else 403.
  void answerPreflight(const HttpRequest& req, HttpResponse& res) const;
  // Adds the headers an allowed origin's answer needs, refusals and errors included, so that the
  // page reads why it was refused.
  void apply(const HttpRequest& req, HttpResponse& res) const;

 private:
  std::vector<std::string> origins_;
};
