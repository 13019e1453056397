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
// The key of the stored hashes: the token secret that every server over one database shares.
// Set once at the start, before any hash; without it the key is empty.
void setTokenKey(std::string_view secret);
bool hasTokenKey();
// The stored form of a token or of an e-mail the throttle counts: the BLAKE2b digest of its plain
// BLAKE2b digest, keyed with the token secret, so a copy of the database alone tells no e-mail.
std::string tokenHash(std::string_view token);
// The keyed digest of a plain one (version 1 of the schema stored the plain ones).
std::string keyedHash(std::string_view plainHash);
// Slow, salted, memory-hard: crypto_pwhash in its interactive setting.
std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& stored, std::string_view password);
}  // namespace Secrets
