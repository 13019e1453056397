#pragma once
#include <cstdint>
#include <string>

// Where the signed-in player's cloud record lives, and the one way a change of the player record
// is queued for it: into the save's waiting cloud writes, in the same commit as the change.
class CloudQueue {
 public:
  // The e-mail with every "." replaced by "_", since a node name may not hold a dot.
  static std::string userKey(const std::string& email);
  // "server_1/users/<user key>/": every queued path of that account starts so.
  static std::string prefix(const std::string& email);
  // Queues `value` (a text, as the cloud keeps every number) at `child` ("coins", "mis/5") below
  // the signed-in player's record; nothing while nobody is signed in.
  static void put(const std::string& child, const std::string& value);
  // Forgets what waits for the account of `email`, or only what was queued up to `mark()`.
  static void drop(const std::string& email, std::int64_t upTo = INT64_MAX);
  static std::int64_t mark();
  // The writes waiting for the signed-in player's record.
  static int waiting();
};
