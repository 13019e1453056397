// The help pages print the guns' prices and the enemies' health, speed and reward as fixed text;
// tuning the templates must not leave them telling the player old figures.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {
nlohmann::json load(const std::string& rel) {
  // A file that cannot be opened makes parse throw, so a wrong path fails the test instead of
  // leaving it nothing to compare.
  std::ifstream in(std::string(DUSTLINE_TEST_ASSETS) + "/" + rel);
  return nlohmann::json::parse(in);
}

// Every text of the help scene, by the name the line starts with ("JEEP  ·  ...").
std::map<std::string, std::string> helpLines() {
  std::map<std::string, std::string> out;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.contains("text") && j["text"].is_object() && j["text"].contains("text")) {
        const std::string t = j["text"]["text"];
        const auto cut = t.find("  ·  ");
        // Texts without the separator carry no figures and are skipped. The whole text is kept,
        // name included, and of two with the same name the one visited later wins.
        if (cut != std::string::npos) out[t.substr(0, cut)] = t;
      }
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v);
    }
  };
  walk(load("scenes/9-help.json"));
  return out;
}

// Default stream formatting drops trailing zeros, so 120.0 gives "120" and 1.5 gives "1.5", as the
// pages print them. It keeps six significant digits; 1000000 would become "1e+06".
std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The result refers into templ, which must outlive it, or to one shared empty object when the
// class is absent, so callers can test contains() without a null check.
const nlohmann::json& fieldsOf(const nlohmann::json& templ, const std::string& cls) {
  static const nlohmann::json none = nlohmann::json::object();
  if (!templ.is_object() || !templ.contains("behaviours")) return none;
  for (const auto& b : templ["behaviours"])
    if (b.value("class", "") == cls && b.contains("fields")) return b["fields"];
  return none;
}
}  // namespace

TEST(HelpFigures, EnemyLinesMatchTheDayTemplates) {
  const auto lines = helpLines();
  int seen = 0;
  for (const auto& t : load("scenes/parts/enemies.json")) {
    const auto& f = fieldsOf(t, "Enemy");
    if (!f.contains("health")) continue;
    const std::string name = t["name"];
    SCOPED_TRACE(name);
    ASSERT_TRUE(lines.count(name)) << "no help line for " << name;
    const std::string want = name + "  ·  " + (f.value("air", false) ? "IN THE AIR" : "ON THE GROUND") +
                             "  ·  HEALTH " + number(f["health"]) + "  ·  SPEED " + number(f["movespeed"]) + "  ·  " +
                             number(f["vlu"]) + " GP";
    EXPECT_EQ(lines.at(name), want);
    ++seen;
  }
  // Templates without health are skipped silently; the count keeps the loop from passing with
  // enemies left unchecked.
  EXPECT_EQ(seen, 10);
}

TEST(HelpFigures, GunLinesCarryTheBuildPrice) {
  const auto lines = helpLines();
  for (const auto& t : load("scenes/parts/guns.json")) {
    const auto& f = fieldsOf(t, "Gun");
    if (!f.contains("vlu")) continue;
    // Templates are named "gun_talos" for TALOS.
    std::string name = t["name"].get<std::string>().substr(4);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(name);
    auto it = lines.find(name);
    ASSERT_NE(it, lines.end()) << "no help line for " << name;
    // The leading separator makes the whole price count: a line ending in "150 GP" does not match
    // a price of 50.
    const std::string suffix = "  ·  " + number(f["vlu"]) + " GP";
    EXPECT_EQ(it->second.substr(it->second.size() - suffix.size()), suffix);
  }
}
