#pragma once

#include <string>

#include "server/JsonTree.h"
#include "server/User.h"

// Who may read and write which node of the tree. A player owns server_1/users/<user key>, the key
// being the e-mail with every "." replaced by "_"; server_1/on_msg is public to read and written
// only by the admin command, which does not come through here.
class Rules {
 public:
  enum class Access { Read, Write };

  static std::string userKey(const std::string& email);

  // 0 when allowed; otherwise 401 (no valid sign-in) or 403 (signed in, but not yours).
  static int check(const User* user, const JsonTree::Path& path, Access access);
};
