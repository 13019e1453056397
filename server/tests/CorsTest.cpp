/*
 * Checks how allowed origins are spelt and how a router answers requests that come from them. The
 * first test calls Cors::origin directly; the second builds a router with two routes and an
 * allowed list for each row, sends it one request through answer and reads the response headers.
 * No socket is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/Cors.h"
#include "server/HttpRouter.h"

namespace {

// Gives "-" for a missing header, so that it differs from one sent with an empty value.
std::string headerOf(const HttpResponse& res, const std::string& name) {
  for (const auto& [n, v] : res.headers)
    if (n == name) return v;
  return "-";
}

}  // namespace

// Scheme and host come back in lower case with the port kept. Anything after the host and port is
// refused, even a lone slash.
TEST(Cors, OriginsAsOperatorsWriteThem) {
  const struct {
    const char* text;
    const char* spelt;  // nullptr: refused
  } cases[] = {
      {"https://play.example", "https://play.example"},
      {"HTTPS://Play.Example:8443", "https://play.example:8443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      {"*", nullptr},
      {"null", nullptr},
      {"https://play.example/", nullptr},
      {"https://play.example/game", nullptr},
      {"ftp://play.example", nullptr},
      {"https://", nullptr},
      {"https://play.example:", nullptr},
      {"https://play.example:0", nullptr},
      {"https://play.example:70000", nullptr},
      {"https://user@play.example", nullptr},
      {"https://play example", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = Cors::origin(c.text);
    // value_or turns an unexpected refusal into a readable mismatch instead of reading an empty
    // optional; *got below is evaluated only when the check fails, which means it holds a value.
    if (c.spelt) EXPECT_EQ(got.value_or("refused"), c.spelt) << c.text;
    else EXPECT_FALSE(got.has_value()) << c.text << " gave " << *got;
  }
}

// Through the router as a worker answers: preflights, answers to allowed pages, refusals and errors
// alike; every other origin (and a server that allows none) gets no CORS header at all.
TEST(Cors, PreflightsAndAnswers) {
  // An origin that is not allowed gets 403 for its preflight, but its plain POST still runs and
  // answers 200, just without the header. A preflight needs no matching route: /no/such/route
  // gives 204.
  const struct {
    std::vector<std::string> allowed;
    const char* method;
    const char* path;
    const char* origin;  // "" for none
    const char* asks;    // Access-Control-Request-Method, "" for none
    int status;
    const char* allowOrigin;  // "-" for no header
    bool methodsListed;
  } cases[] = {
      {{"https://play.example"},
       "OPTIONS",
       "/v1/accounts:signUp",
       "https://play.example",
       "POST",
       204,
       "https://play.example",
       true},
      {{"https://play.example"},
       "OPTIONS",
       "/no/such/route",
       "https://play.example",
       "PUT",
       204,
       "https://play.example",
       true},
      {{"https://play.example"}, "OPTIONS", "/v1/accounts:signUp", "https://evil.example", "POST", 403, "-", false},
      {{}, "OPTIONS", "/v1/accounts:signUp", "https://play.example", "POST", 403, "-", false},
      {{"https://play.example"},
       "POST",
       "/v1/accounts:signUp",
       "https://play.example",
       "",
       200,
       "https://play.example",
       false},
      {{"https://play.example"}, "POST", "/v1/accounts:signUp", "https://evil.example", "", 200, "-", false},
      {{"https://play.example"}, "POST", "/v1/accounts:signUp", "", "", 200, "-", false},
      {{"https://play.example"},
       "GET",
       "/no/such/route",
       "https://play.example",
       "",
       404,
       "https://play.example",
       false},
      {{"https://play.example"}, "GET", "/boom", "https://play.example", "", 500, "https://play.example", false},
      {{}, "POST", "/v1/accounts:signUp", "https://play.example", "", 200, "-", false},
  };
  for (const auto& c : cases) {
    HttpRouter router;
    router.add("POST", "/v1/accounts:signUp", [](const HttpRequest&, HttpResponse& res) { res.body = "{}"; });
    // The throw must become a 500 inside answer, and that response must still carry the header, or
    // the page could not read the error.
    router.add("GET", "/boom", [](const HttpRequest&, HttpResponse&) { throw std::runtime_error("boom"); });
    router.setCors(Cors(c.allowed));
    HttpRequest req;
    req.method = c.method;
    req.path = c.path;
    // An empty string in the row leaves the header out altogether.
    if (*c.origin) req.headers.emplace("origin", c.origin);  // header names in any case
    if (*c.asks) req.headers.emplace("Access-Control-Request-Method", c.asks);
    const HttpResponse res = router.answer(req);
    const std::string what = std::string(c.method) + " " + c.path + " from " + c.origin;
    EXPECT_EQ(res.status, c.status) << what;
    EXPECT_EQ(headerOf(res, "Access-Control-Allow-Origin"), c.allowOrigin) << what;
    EXPECT_EQ(headerOf(res, "Access-Control-Allow-Methods") != "-", c.methodsListed) << what;
    EXPECT_EQ(headerOf(res, "Access-Control-Allow-Credentials"), "-") << what;
    // Vary follows the configured list and not the request: the row without an origin expects it
    // too, since a cache could otherwise hand that answer to an allowed page.
    EXPECT_EQ(headerOf(res, "Vary"), c.allowed.empty() ? "-" : "Origin") << what;
  }
}
