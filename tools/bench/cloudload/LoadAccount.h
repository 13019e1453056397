#pragma once

#include <string>

#include "tools/bench/cloudload/HttpConnection.h"

// One load client's account on the cloud server: signed up once, its ID token renewed with the
// refresh token for each later run (on whichever instance), since every instance shares the store.
class LoadAccount {
 public:
  // `tag` makes the e-mail unique to this load run and client.
  explicit LoadAccount(const std::string& tag);

  // Signs up the first time, refreshes after; throws std::runtime_error when the server refuses.
  void signIn(HttpConnection& connection);
  // The record's path with the ID token, as the game asks for it.
  std::string recordTarget() const;

 private:
  std::string email_;
  std::string idToken_, refreshToken_;
};
