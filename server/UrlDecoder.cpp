/*
 * Splits and unescapes a request target's parts, giving nullopt for a broken escape or bytes that
 * are not UTF-8. Both path and query go through decode, which first turns the escapes into bytes
 * and then checks the finished text with utf8, so a character spread over several escapes is
 * judged whole. query cuts at & and = before decoding, so an escaped %26 or %3D stays inside its
 * name or value.
 */
#include "server/UrlDecoder.h"

#include <algorithm>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they get 0,
  // as does a stray continuation byte.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
  const unsigned char second = byte(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return length;
}

}  // namespace

std::optional<std::string> UrlDecoder::decode(std::string_view raw, bool plusIsSpace) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%') {
      // An escape cut off by the end, such as %4, fails here before raw[i + 2] is read; %41 gives
      // 4 * 16 + 1 = 65, an A.
      const int high = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
      const int low = high < 0 ? -1 : hexValue(raw[i + 2]);
      if (low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += plusIsSpace && raw[i] == '+' ? ' ' : raw[i];
    }
  }
  if (!utf8(out)) return std::nullopt;
  return out;
}

std::optional<std::string> UrlDecoder::path(std::string_view raw) { return decode(raw, false); }

std::optional<std::multimap<std::string, std::string>> UrlDecoder::query(std::string_view raw) {
  std::multimap<std::string, std::string> params;
  while (!raw.empty()) {
    const std::string_view pair = raw.substr(0, raw.find('&'));
    // The last pair has no & after it, so min keeps the cut within raw.
    raw.remove_prefix(std::min(pair.size() + 1, raw.size()));
    if (pair.empty()) continue;
    const auto equals = pair.find('=');
    auto name = decode(pair.substr(0, equals), true);
    auto value = decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1), true);
    if (!name || !value) return std::nullopt;
    params.emplace(std::move(*name), std::move(*value));
  }
  return params;
}

bool UrlDecoder::utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
