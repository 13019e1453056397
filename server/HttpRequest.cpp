/*
 * Looks up a request's parameters and headers, giving "" for a missing name, and orders header
 * names without regard to case.
 */
#include "server/HttpRequest.h"

#include <algorithm>
#include <cctype>

bool HttpRequest::NoCase::operator()(const std::string& a, const std::string& b) const {
  // The characters are taken as unsigned because tolower is undefined for negative values.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

std::string HttpRequest::param(const std::string& name) const {
  const auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

std::string HttpRequest::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}
