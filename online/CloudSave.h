#pragma once
#include <optional>
#include <string>

#include "platform/net/Services.h"

// The signed-in player's cloud record: one node per save key under server_1/users/<user key>.
// Changes of the player record reach it through the queue of waiting writes (CloudQueue, sent by
// CloudOutbox), never by hand.
class CloudSave {
 public:
  // The e-mail with every "." replaced by "_", since a node name may not hold a dot.
  static std::string userKey(const std::string& email);
  // server_1/users/<user key of email>; none while no cloud database is reachable.
  static std::optional<dl::CloudRef> record(const std::string& email);
};
