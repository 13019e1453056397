/*
 * Grants cross-origin access by comparing a request's Origin, respelt by origin(), with the
 * configured list. An allowed preflight needs both answerPreflight and apply, since only apply
 * names the allowed origin.
 */
#include "server/Cors.h"

#include <algorithm>
#include <cctype>

namespace {

bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

// "host", "host:port", "[v6]" or "[v6]:port".
bool hostAndPort(const std::string& s) {
  // `i` ends just past the host; what remains must be nothing, or a colon and a port.
  size_t i = 0;
  if (!s.empty() && s[0] == '[') {
    const size_t close = s.find(']');
    if (close == std::string::npos || close == 1) return false;
    for (size_t k = 1; k < close; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(s[k])) && s[k] != ':' && s[k] != '.') return false;
    i = close + 1;
  } else {
    while (i < s.size() && hostChar(s[i])) ++i;
    if (i == 0) return false;
  }
  if (i == s.size()) return true;
  // At most five characters may follow the colon, which keeps std::stoi below from overflowing. A
  // trailing slash or path fails here too.
  if (s[i] != ':' || i + 1 == s.size() || s.size() - i - 1 > 5) return false;
  const std::string port = s.substr(i + 1);
  return std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
         std::stoi(port) >= 1 && std::stoi(port) <= 65535;
}

}  // namespace

std::optional<std::string> Cors::origin(const std::string& text) {
  std::string o = text;
  std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s(scheme);
    if (o.rfind(s, 0) == 0 && hostAndPort(o.substr(s.size()))) return o;
  }
  return std::nullopt;
}

bool Cors::preflight(const HttpRequest& req) {
  return req.method == "OPTIONS" && req.headers.count("Origin") && req.headers.count("Access-Control-Request-Method");
}

bool Cors::allows(const std::string& origin) const {
  const auto spelt = Cors::origin(origin);
  // An absent Origin, or "null", has no spelling here and so is never allowed.
  return spelt && std::find(origins_.begin(), origins_.end(), *spelt) != origins_.end();
}

void Cors::answerPreflight(const HttpRequest& req, HttpResponse& res) const {
  if (!allows(req.header("Origin"))) {
    res.status = 403;
    return;
  }
  res.status = 204;
  res.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
  res.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
  res.headers.emplace_back("Access-Control-Max-Age", "600");
}

void Cors::apply(const HttpRequest& req, HttpResponse& res) const {
  if (origins_.empty()) return;
  // The answer differs by origin: a cache between must keep them apart.
  res.headers.emplace_back("Vary", "Origin");
  const std::string origin = req.header("Origin");
  // Sends the origin back as it came, not lowercased, because the browser compares it with its
  // own.
  if (allows(origin)) res.headers.emplace_back("Access-Control-Allow-Origin", origin);
}
