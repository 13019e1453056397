/*
 * Works byte by byte, so a two-byte UTF-8 letter becomes two escapes.
 */
#include "platform/store/PercentEscape.h"

#include <cctype>
#include <cstring>

namespace dl {

std::string percentEscape(const std::string& text, const char* alsoKeep) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr("-._~", c) || (c && std::strchr(alsoKeep, c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: a space, 32, is 2 and 0, giving %20.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace dl
