#pragma once
#include <functional>
#include <string>

namespace dl {

// The desktop's own way into an account: e-mail and password, where a phone has its games app.
// After a success the games service is signed in, and its authenticate() and serverAuthCode()
// carry on as the sign-in chain expects. `error` is the server's reason ("EMAIL_EXISTS",
// "INVALID_LOGIN_CREDENTIALS", ...) or why no answer came; it never holds the password.
class AccountGate {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;
  virtual ~AccountGate() = default;
  virtual void signUp(const std::string& email, const std::string& password, const std::string& displayName,
                      Done done) = 0;
  virtual void signInWithPassword(const std::string& email, const std::string& password, Done done) = 0;
};

}  // namespace dl
