#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Turns a request target's %-escapes into text. Anything that does not decode, or decodes to
// bytes that are not UTF-8, answers nothing, so a hostile address is refused rather than handed on.
class UrlDecoder {
 public:
  // The path's text ("+" stays "+").
  static std::optional<std::string> path(std::string_view raw);
  // The query's parameters ("+" is a space), in their order.
  static std::optional<std::multimap<std::string, std::string>> query(std::string_view raw);
  // Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
  static bool utf8(std::string_view text);

 private:
  static std::optional<std::string> decode(std::string_view raw, bool plusIsSpace);
};
