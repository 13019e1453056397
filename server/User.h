#pragma once

#include <string>

// An account as the other parts of the server see it; the password hash never leaves Accounts.
struct User {
  std::string uid;
  std::string email;
  std::string displayName;
};
