/*
 * Chooses the name to show for an account: the display name, unless it is empty or gives the
 * e-mail away, and then a name computed from a hash of the uid.
 */
#include "server/PublicName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {
std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// FNV-1a: the same uid gives the same name on every instance and every answer.
uint32_t hashOf(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

std::string PublicName::of(const std::string& displayName, const std::string& email, const std::string& uid) {
  const std::string local = lowered(email.substr(0, email.find('@')));
  // Case is ignored: "Ann" counts as taken from an e-mail that starts with "ann@".
  const bool fromEmail = displayName.empty() || displayName.find('@') != std::string::npos ||
                         (!local.empty() && lowered(displayName) == local);
  if (!fromEmail) return displayName;
  static constexpr std::array<const char*, 8> kWords = {"Dune",     "Sand",   "Desert", "Dust",
                                                        "Kalahari", "Mirage", "Sun",    "Night"};
  const uint32_t h = hashOf(uid);
  // The remainder picks the word and the quotient the number, 1000 to 9999: a hash of 83 gives
  // "Dust Player 1010". Two uids can share a name.
  return std::string(kWords[h % kWords.size()]) + " Player " + std::to_string(1000 + (h / 8) % 9000);
}
