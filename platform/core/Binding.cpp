/*
 * Reads one binding from JSON; absent keys leave empty names and no argument.
 */
#include "platform/core/Binding.h"

namespace dl {

Binding Binding::fromJson(const nlohmann::json& j) {
  Binding b;
  b.op = j.value("op", std::string());
  b.arg = Arg::fromBinding(j);
  b.target = j.value("target", std::string());
  return b;
}

}  // namespace dl
