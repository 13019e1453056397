/*
 * Reads the price list from JSON into three vectors and answers look-ups from them. load() opens
 * the file and hands the document to parse(), which fills the vectors in file order; after that
 * the members shown here only read them. A gun's place in its list is its id, and features are
 * expected in the order of kFeatureKeys.
 */
#include "shell/Catalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

std::string str(const nlohmann::json& o, const char* k) { return o.value(k, std::string()); }
// An absent key gives 0, but a key holding the wrong type, such as text for a price, makes value()
// throw.
int num(const nlohmann::json& o, const char* k) { return o.value(k, 0); }

// Reads up to N elements: [10, 20] read as four ints gives {10, 20, 0, 0}, and elements past N are
// ignored. An absent or non-array value leaves all defaults, while an element of the wrong type
// throws.
template <size_t N, class T>
std::array<T, N> fixed(const nlohmann::json& o, const char* k) {
  std::array<T, N> out{};
  if (!o.contains(k) || !o[k].is_array()) return out;
  for (size_t i = 0; i < N && i < o[k].size(); ++i) out[i] = o[k][i].get<T>();
  return out;
}

}  // namespace

Catalogue Catalogue::load(const std::string& path) {
  std::ifstream in(path);
  // With exceptions off, bad syntax comes back as a discarded value and takes the same exit as an
  // unreadable file.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!in || doc.is_discarded() || !doc.is_object()) {
    dl::logLine("catalogue: cannot read " + path + "; nothing can be built or bought");
    return {};
  }
  // Wrongly typed fields still throw. One such field costs the whole catalogue, since parse() has
  // returned nothing by then.
  try {
    return parse(doc);
  } catch (const nlohmann::json::exception& e) {
    dl::logLine("catalogue: " + path + ": " + e.what());
    return {};
  }
}

// The braces fill the structs by position, so the order here must follow the field order in the
// header; two swapped int fields would still compile and exchange their prices.
Catalogue Catalogue::parse(const nlohmann::json& doc) {
  Catalogue c;
  for (const auto& g : doc.value("guns", nlohmann::json::array()))
    c.guns_.push_back({str(g, "key"), str(g, "role"), str(g, "kind"), str(g, "picture"), num(g, "battle_price"),
                       num(g, "market_price"), str(g, "description")});
  for (const auto& p : doc.value("components", nlohmann::json::array()))
    c.components_.push_back({str(p, "key"), str(p, "picture"), num(p, "battle_price"), num(p, "times_gun_price"),
                             num(p, "pick_minimum"), num(p, "market_price"), str(p, "description")});
  for (const auto& f : doc.value("features", nlohmann::json::array()))
    c.features_.push_back({str(f, "key"), fixed<4, int>(f, "values"), fixed<3, int>(f, "market_prices"),
                           fixed<3, std::string>(f, "descriptions")});
  return c;
}

std::vector<std::string> Catalogue::featureProblems() const {
  std::vector<std::string> out;
  if (guns_.empty() && components_.empty() && features_.empty()) return out;
  // Runs to the end of the longer list, so both missing and surplus rows are met. With only the
  // first three features present, i = 3 reports "BUILDER" as missing.
  for (size_t i = 0; i < features_.size() || i < kFeatureKeys.size(); ++i) {
    const std::string want = i < kFeatureKeys.size() ? kFeatureKeys[i] : "";
    if (i >= features_.size()) out.push_back("no feature \"" + want + "\"");
    else if (want.empty()) out.push_back("feature \"" + features_[i].key + "\" is none of the game's");
    else if (features_[i].key != want)
      out.push_back("feature \"" + features_[i].key + "\" where \"" + want + "\" belongs");
  }
  return out;
}

const Catalogue::Gun* Catalogue::gun(int gid) const {
  return gid >= 0 && gid < static_cast<int>(guns_.size()) ? &guns_[static_cast<size_t>(gid)] : nullptr;
}

// An unknown key becomes id -1, which the range check above turns into null.
const Catalogue::Gun* Catalogue::gun(const std::string& key) const { return gun(gunId(key)); }

int Catalogue::gunId(const std::string& key) const {
  for (size_t i = 0; i < guns_.size(); ++i)
    if (guns_[i].key == key) return static_cast<int>(i);
  return -1;
}

const Catalogue::Component* Catalogue::component(const std::string& key) const {
  for (const Component& p : components_)
    if (p.key == key) return &p;
  return nullptr;
}

const Catalogue::Feature* Catalogue::feature(const std::string& key) const {
  for (const Feature& f : features_)
    if (f.key == key) return &f;
  return nullptr;
}

std::string Catalogue::battleLabel(const std::string& key) const {
  if (const Gun* g = gun(key)) return std::to_string(g->battlePrice) + " GP";
  const Component* p = component(key);
  if (!p) return "-";
  // A multiple wins over a price of its own when both are set.
  if (p->timesGunPrice > 0) return "x" + std::to_string(p->timesGunPrice) + " GP";
  return std::to_string(p->battlePrice) + " GP";
}
