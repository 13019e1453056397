#pragma once
#include <string>

// The name a leaderboard shows for an account. The e-mail stays private: an account made before
// players chose a name carries its e-mail's local part (or nothing) as its name, and shows a name
// made from its uid instead.
class PublicName {
 public:
  static std::string of(const std::string& displayName, const std::string& email, const std::string& uid);
};
