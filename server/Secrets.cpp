/*
 * Makes random tokens, hashes them for storage and hashes passwords, all through libsodium. The
 * token key is the one shared state: setTokenKey fills it, and every keyed hash then depends on
 * it.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace Secrets {

bool init() { return sodium_init() >= 0; }

std::string randomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(bytes, sizeof bytes);
  return text;
}

namespace {

std::string& tokenKey() {
  static std::string key;
  return key;
}

// Returns raw bytes, zeros possibly among them, so callers bind the result as a blob. An empty key
// gives the unkeyed digest.
std::string digest(std::string_view text, std::string_view key) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

}  // namespace

// Any length of secret becomes a key of the length BLAKE2b takes best.
void setTokenKey(std::string_view secret) { tokenKey() = secret.empty() ? std::string() : digest(secret, {}); }

bool hasTokenKey() { return !tokenKey().empty(); }

std::string keyedHash(std::string_view plainHash) { return digest(plainHash, tokenKey()); }

// Hashing in two stages lets a stored plain digest be keyed later without the token, with the same
// result.
std::string tokenHash(std::string_view token) { return keyedHash(digest(token, {})); }

std::string hashPassword(std::string_view password) {
  // The text written here holds the salt and cost settings along with the hash, so verifyPassword
  // needs nothing else.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

// A malformed stored hash gives false, just like a wrong password.
bool verifyPassword(const std::string& stored, std::string_view password) {
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace Secrets
