#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

// The signed-in player's cloud record: one node per save key under server_1/users/<user key>.
class CloudSave {
 public:
  // The e-mail with every "." replaced by "_", since a node name may not hold a dot.
  static std::string userKey(const std::string& email);
  // server_1/users/<user key of email>; none while no cloud database is reachable.
  static std::optional<dl::CloudRef> record(const std::string& email);
  // Fire-and-forget write of one value (a decimal string for numbers) at the path below the
  // player's record; nothing happens while nobody is signed in.
  static void write(const std::vector<std::string>& path, const std::string& value);
};
