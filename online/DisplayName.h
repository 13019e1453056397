#pragma once
#include <cstdint>
#include <string>

// The name other players see on the leaderboard: chosen at sign-up, a generated one by default,
// never taken from the e-mail, which stays private.
class DisplayName {
 public:
  static constexpr size_t kMaxLength = 24;  // characters
  // "Dune Rider 42": two words and a number from `seed`.
  static std::string generated(uint32_t seed);
  // Why the dialog refuses `name`, or "" when it is fine: empty, too long, a control character,
  // or an "@" that could make it an address.
  static std::string problem(const std::string& name);
};
