#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dl {

// The argument a button binding or a script press hands to an operation.
struct Arg {
  enum class Kind { None, Int, String, Bool };
  Kind kind = Kind::None;
  int i = 0;
  std::string s;
  bool b = false;

  static Arg none() { return {}; }
  static Arg ofInt(int v) {
    Arg a;
    a.kind = Kind::Int;
    a.i = v;
    return a;
  }
  static Arg ofString(std::string v) {
    Arg a;
    a.kind = Kind::String;
    a.s = std::move(v);
    return a;
  }
  static Arg ofBool(bool v) {
    Arg a;
    a.kind = Kind::Bool;
    a.b = v;
    return a;
  }

  // Scene data writes {"int": 3}, {"str": "x"} or {"bool": true} beside the operation name.
  static Arg fromBinding(const nlohmann::json& binding);
  // The form a script writes: 3, true, some text.
  std::string text() const;
  bool matches(const std::string& scriptArg) const;
};

}  // namespace dl
