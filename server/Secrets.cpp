/*
 * Wraps libsodium for tokens and passwords: tokens get a fast, repeatable digest, passwords a slow
 * salted hash that is checked by its own verify call.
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

std::string tokenHash(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  // With no key and no salt the same token gives the same digest, so a stored hash can be found by
  // equality.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                     0);
  // The digest is raw bytes and may hold zeros, hence the explicit length.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string hashPassword(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verifyPassword(const std::string& stored, std::string_view password) {
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace Secrets
