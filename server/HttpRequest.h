#pragma once

#include <map>
#include <regex>
#include <string>

// One request as a handler sees it: the path %-decoded (and valid UTF-8), the query's parameters
// decoded, header names in any letter case.
struct HttpRequest {
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  std::string method;
  std::string path;  // empty when the address did not decode: the request is then refused
  std::multimap<std::string, std::string> params;
  std::multimap<std::string, std::string, NoCase> headers;
  std::string body;
  std::string remoteAddr;
  std::smatch matches;  // the route's groups, over `path`

  bool hasParam(const std::string& name) const { return params.count(name) > 0; }
  // The first value of the parameter or header, or "".
  std::string param(const std::string& name) const;
  std::string header(const std::string& name) const;
};
