#pragma once

#include <string>

// Where one server listens.
struct Endpoint {
  std::string host;
  int port = 0;
};
