/*
 * Turns a finished report into a total, a JSON object and the panel's text lines. The functions
 * only read it, and each goes through the kinds in the order they were added.
 */
#include "battle/LeakReport.h"

#include <nlohmann/json.hpp>

namespace {
const char* routeName(bool air) { return air ? "air" : "ground"; }
}  // namespace

int LeakReport::count() const {
  int n = 0;
  for (const Through& t : through) n += t.count;
  return n;
}

std::string LeakReport::toJson() const {
  nlohmann::json kinds = nlohmann::json::array(), gaps = nlohmann::json::array();
  // A kind that no gun reached gets a null lost_at, so -1 never appears as a place.
  for (const Through& t : through)
    kinds.push_back({{"kind", t.kind},
                     {"route", routeName(t.air)},
                     {"count", t.count},
                     {"lost_at", t.lostAt < 0 ? nlohmann::json() : nlohmann::json(t.lostAt)}});
  for (const Stretch& s : uncovered) gaps.push_back({{"route", routeName(s.air)}, {"from", s.from}, {"to", s.to}});
  return nlohmann::json{{"phase", phase}, {"through", kinds}, {"uncovered", gaps}}.dump();
}

std::vector<std::string> LeakReport::lines() const {
  std::vector<std::string> out;
  for (const Through& t : through) {
    std::string line = std::to_string(t.count) + " " + t.kind + " - ";
    // Only a negative lostAt means that no gun reached the kind; 0 is a real place, the start of
    // the route, and reads "at 0%".
    if (t.lostAt < 0) line += "no gun reached " + std::string(t.count > 1 ? "them" : "it");
    else
      line += "the last gun lost " + std::string(t.count > 1 ? "them" : "it") + " at " + std::to_string(t.lostAt) + "%";
    out.push_back(line);
  }
  return out;
}
