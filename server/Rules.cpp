/*
 * Judges a request by its path and signed-in user alone, without looking at the tree.
 */
#include "server/Rules.h"

#include <algorithm>

std::string Rules::userKey(const std::string& email) {
  std::string key = email;
  std::replace(key.begin(), key.end(), '.', '_');
  return key;
}

int Rules::check(const User* user, const JsonTree::Path& path, Access access) {
  const bool announcement = path.size() >= 2 && path[0] == "server_1" && path[1] == "on_msg";
  if (announcement && access == Access::Read) return 0;
  if (!user) return 401;
  // Three parts at least, so the users node itself answers 403 to a signed-in player.
  const bool ownRecord =
      path.size() >= 3 && path[0] == "server_1" && path[1] == "users" && path[2] == userKey(user->email);
  return ownRecord ? 0 : 403;
}
