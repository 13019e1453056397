#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/Clock.h"
#include "server/Database.h"
#include "server/JsonTree.h"
#include "server/RateLimiter.h"
#include "server/Reply.h"
#include "server/SignInThrottle.h"
#include "server/User.h"

// E-mail and password accounts, their tokens, and the games service's one-time server auth
// codes. Each sign-in opens a session holding one refresh token and the ID tokens minted from it;
// signing out ends the session and every token in it.
class Accounts {
 public:
  static constexpr std::int64_t kIdTokenSeconds = 3600;
  static constexpr std::int64_t kRefreshTokenSeconds = 90 * 24 * 3600;
  static constexpr std::int64_t kAuthCodeSeconds = 300;

  struct Throttle {
    int signUpsPerMinute = 10;  // per address
    int signInsPerMinute = 30;  // per address over every account; code exchanges alike
    int freeFailures = 5;       // per (account, address) pair before its waits begin
    std::int64_t longestWait = 15 * 60;
  };

  Accounts(Database& db, Clock clock);
  Accounts(Database& db, Clock clock, Throttle throttle);

  Reply signUp(const nlohmann::json& body, const std::string& address);
  Reply signIn(const nlohmann::json& body, const std::string& address);
  Reply refresh(const nlohmann::json& body);
  Reply signOut(const nlohmann::json& body);
  Reply issueAuthCode(const User& user);
  Reply exchangeAuthCode(const nlohmann::json& body, const std::string& address);
  // Removes the account of a live ID token in one transaction: its sessions, tokens and codes, its
  // record in the tree, its achievements and scores. Its refresh tokens are remembered as hashes
  // until they would have run out, so a device still holding one hears USER_NOT_FOUND.
  Reply deleteAccount(const nlohmann::json& body, JsonTree& tree);

  // The account of a live ID token.
  std::optional<User> userForIdToken(const std::string& token);
  // The same inside a write the caller holds open. Over PostgreSQL the account's row stays held
  // until that write ends, so a deletion, which holds the row first too, waits for the
  // write or the write for it, and the write then finds the token gone.
  std::optional<User> holdIdToken(Database& db, const std::string& token);

 private:
  struct Tokens {
    std::string idToken, refreshToken;
  };
  Tokens openSession(const User& user);
  std::optional<User> liveUser(Database& db, const std::string& token, const char* held);
  nlohmann::json sessionReply(const User& user, const Tokens& tokens) const;
  std::optional<std::pair<User, std::string>> findAccount(const std::string& email);
  void forgetExpired(Database& db);
  // Whether the refresh token was one of a deleted account's.
  bool deletedSession(const std::string& refreshToken);

  Database& db_;
  Clock clock_;
  SignInThrottle signIns_;
  RateLimiter exchanges_, signUps_;
  // Unknown e-mails are checked against this, so they take as long as wrong passwords.
  const std::string& dummyHash();
  std::once_flag dummyOnce_;
  std::string dummyHash_;
};
