#pragma once
#include <memory>

#include "platform/net/RestSession.h"
#include "platform/net/Services.h"

namespace dl {

class MainThreadQueue;

// The authentication service of dustline-cloud: a games server auth code becomes a sign-in of its
// own, which the cloud database then uses.
class RestAuthService : public AuthService {
 public:
  static constexpr const char* kKind = "serverAuthCode";

  RestAuthService(std::shared_ptr<RestSession> session, MainThreadQueue& queue);
  AuthCredential credentialFromServerAuthCode(const std::string& code) override;
  void signIn(const AuthCredential& credential, std::function<void(AuthStatus, const AuthUser&)> done) override;
  // POST /v1/accounts:delete with the cloud's sign-in, renewed first when its ID token has run out.
  void deleteUser(std::function<void(bool ok, const std::string& error)> done) override;

 private:
  std::shared_ptr<RestSession> session_;
  MainThreadQueue& queue_;
};

}  // namespace dl
