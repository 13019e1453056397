/*
 * Turns a JSON argument into a typed value and back into script text; when several keys are
 * present, int wins over str, and str over bool.
 */
#include "platform/core/Arg.h"

#include <nlohmann/json.hpp>

namespace dl {

Arg Arg::fromBinding(const nlohmann::json& binding) {
  if (binding.contains("int")) return ofInt(binding["int"].get<int>());
  if (binding.contains("str")) return ofString(binding["str"].get<std::string>());
  if (binding.contains("bool")) return ofBool(binding["bool"].get<bool>());
  return none();
}

std::string Arg::text() const {
  switch (kind) {
    case Kind::Int: return std::to_string(i);
    case Kind::String: return s;
    case Kind::Bool: return b ? "true" : "false";
    case Kind::None: break;
  }
  return "";
}

// No argument matches nothing, not even an empty string, although its text is also empty.
bool Arg::matches(const std::string& scriptArg) const { return kind != Kind::None && text() == scriptArg; }

}  // namespace dl
