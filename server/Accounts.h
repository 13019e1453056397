#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/Clock.h"
#include "server/Database.h"
#include "server/RateLimiter.h"
#include "server/Reply.h"
#include "server/User.h"

// E-mail and password accounts, their tokens, and the games service's one-time server auth
// codes. Each sign-in opens a session holding one refresh token and the ID tokens minted from it;
// signing out ends the session and every token in it.
class Accounts {
 public:
  static constexpr std::int64_t kIdTokenSeconds = 3600;
  static constexpr std::int64_t kRefreshTokenSeconds = 90 * 24 * 3600;
  static constexpr std::int64_t kAuthCodeSeconds = 300;

  // attemptsPerMinute bounds sign-ups per address and sign-ins per address and per account.
  Accounts(Database& db, Clock clock, int attemptsPerMinute = 10);

  Reply signUp(const nlohmann::json& body, const std::string& address);
  Reply signIn(const nlohmann::json& body, const std::string& address);
  Reply refresh(const nlohmann::json& body);
  Reply signOut(const nlohmann::json& body);
  Reply issueAuthCode(const User& user);
  Reply exchangeAuthCode(const nlohmann::json& body, const std::string& address);

  // The account of a live ID token.
  std::optional<User> userForIdToken(const std::string& token);

 private:
  struct Tokens {
    std::string idToken, refreshToken;
  };
  Tokens openSession(const User& user);
  nlohmann::json sessionReply(const User& user, const Tokens& tokens) const;
  std::optional<std::pair<User, std::string>> findAccount(const std::string& email);
  void forgetExpired(Database& db);

  Database& db_;
  Clock clock_;
  RateLimiter byAddress_, byAccount_, signUps_;
  // Unknown e-mails are checked against this, so they take as long as wrong passwords.
  const std::string& dummyHash();
  std::once_flag dummyOnce_;
  std::string dummyHash_;
};
