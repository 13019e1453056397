/*
 * Makes a default display name from a seed and checks a typed one, returning the text to show or
 * an empty string.
 */
#include "online/DisplayName.h"

#include <array>

#include "platform/core/Random.h"

std::string DisplayName::generated(uint32_t seed) {
  static constexpr std::array<const char*, 8> kFirst = {"Dune",     "Sand",   "Desert", "Dust",
                                                        "Kalahari", "Mirage", "Sun",    "Night"};
  static constexpr std::array<const char*, 8> kSecond = {"Rider", "Ranger", "Gunner", "Warden",
                                                         "Scout", "Hawk",   "Fox",    "Sentinel"};
  // The words and the number are drawn in separate statements, so their order is fixed for a given
  // seed.
  dl::Random r(seed);
  const std::string a = kFirst[static_cast<size_t>(r.range(0, static_cast<int>(kFirst.size())))];
  const std::string b = kSecond[static_cast<size_t>(r.range(0, static_cast<int>(kSecond.size())))];
  return a + " " + b + " " + std::to_string(r.range(10, 100));
}

std::string DisplayName::problem(const std::string& name) {
  if (name.empty()) return "PLEASE ENTER A DISPLAY NAME";
  size_t chars = 0;
  for (unsigned char c : name) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so "é", bytes C3 A9, counts as one character.
    if ((c & 0xC0) != 0x80) ++chars;
    if (c < 0x20 || c == 0x7F) return "A DISPLAY NAME CANNOT HOLD CONTROL CHARACTERS";
    if (c == '@') return "A DISPLAY NAME CANNOT HOLD \"@\"";
  }
  // Checked after the loop, so a forbidden character is reported before excess length.
  if (chars > kMaxLength) return "A DISPLAY NAME HAS AT MOST 24 CHARACTERS";
  return "";
}
