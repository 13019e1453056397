#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Arg.h"

namespace dl {

// One call a control makes: an operation, its argument, and the object whose behaviour runs it
// (empty: the first behaviour in the scene that has the operation).
struct Binding {
  std::string op;
  Arg arg;
  std::string target;
  // Scene data: {"op": NAME, "int"|"str"|"bool": ARG, "target": OBJECT}.
  static Binding fromJson(const nlohmann::json& j);
};

}  // namespace dl
