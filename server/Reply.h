#pragma once

#include <nlohmann/json.hpp>
#include <string>

// What an operation answers: an HTTP status and a JSON body. Failures carry
// {"error": {"code": status, "message": TEXT}}, the shape hosted services use.
struct Reply {
  int status = 200;
  nlohmann::json body;

  bool ok() const { return status < 300; }

  static Reply error(int status, const std::string& message) {
    return {status, {{"error", {{"code", status}, {"message", message}}}}};
  }
};
