/*
 * Checks length first, then scans byte by byte and names the first forbidden character, so one
 * text answers each refused e-mail.
 */
#include "online/EmailKey.h"

std::string EmailKey::problem(const std::string& email) {
  if (email.size() < 2) return "EMPTY EMAIL ADDRESS";
  if (email.size() > kMaxLength) return "THIS EMAIL ADDRESS IS TOO LONG (AT MOST 254 CHARACTERS)";
  // Unsigned, so bytes from 0x80 up do not turn negative and pass for control characters.
  for (unsigned char c : email) {
    if (c < 0x20 || c == 0x7f) return "AN EMAIL ADDRESS CANNOT HOLD A CONTROL CHARACTER";
    if (c == '/' || c == '#' || c == '$' || c == '[' || c == ']')
      return std::string("AN EMAIL ADDRESS CANNOT HOLD \"") + static_cast<char>(c) + "\"";
  }
  return "";
}
