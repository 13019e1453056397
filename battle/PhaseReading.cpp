/*
 * Turns the text that describePhase writes back into unit groups: a count opens a group, the words
 * after it build the kind, and UNIT or UNITS closes and stores it, while words outside a group are
 * skipped.
 */
#include "battle/PhaseReading.h"

#include <cctype>
#include <sstream>

namespace {
bool number(const std::string& w, int& out) {
  if (w.empty()) return false;
  for (char c : w)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  out = std::stoi(w);
  return true;
}
}  // namespace

// Words run: COUNT NAME-WORDS... [(shielded)] UNIT|UNITS; the shield word may stick to the name.
PhaseReading PhaseReading::parse(const std::string& text) {
  PhaseReading r;
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  Group g;
  bool open = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = words[i];
    if (w == "more" && i > 0 && words[i - 1] == "and") {
      r.more = true;
      continue;
    }
    int n = 0;
    if (!open) {
      if (number(w, n)) g = Group{n, "", false}, open = true;
      continue;
    }
    if (w == "UNIT" || w == "UNITS") {
      if (!g.kind.empty()) r.groups.push_back(g);
      open = false;
      continue;
    }
    const std::string shield = "(shielded)";
    // "JEEP(shielded)" is cut to "JEEP" and sets the flag; a shield word standing alone is cut to
    // nothing and adds nothing to the kind.
    if (w.size() >= shield.size() && w.compare(w.size() - shield.size(), shield.size(), shield) == 0) {
      g.shielded = true;
      w.resize(w.size() - shield.size());
    }
    if (!w.empty()) g.kind += (g.kind.empty() ? "" : " ") + w;
  }
  return r;
}
