#pragma once

#include <string>
#include <utility>
#include <vector>

// What a handler answers; a refusal whose body is left empty gets the error handler's.
struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // any others, as name and value

  void setContent(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
  }
};
