#pragma once
#include <cstdint>
#include <string>

namespace dl {

struct PrefValue {
  enum Kind { Int, Float, String } kind;
  std::int64_t i = 0;  // whole: a save written elsewhere may hold more than an int
  float f = 0;
  std::string s;
};

}  // namespace dl
