#pragma once

#include <string>
#include <string_view>

// Everything that touches a password or a token in clear. Tokens are 256 random bits; only their
// hashes are stored, so a copy of the database lets nobody in.
namespace Secrets {
// Must run once before any other call; false when libsodium cannot start.
bool init();
// A fresh random token, URL-safe base64 without padding.
std::string randomToken();
// The stored form of a token (a keyless BLAKE2b digest: a token has far too much entropy to guess).
std::string tokenHash(std::string_view token);
// Slow, salted, memory-hard: crypto_pwhash in its interactive setting.
std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& stored, std::string_view password);
}  // namespace Secrets
