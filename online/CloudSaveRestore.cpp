#include "online/CloudSaveRestore.h"

#include <charconv>

#include "platform/core/Log.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

using nlohmann::json;

namespace {

const char* const kRequired[] = {"coins", "prog", "rrt", "brt", "bid", "intgp"};

// A decimal string that fits an int: an optional minus sign and digits, nothing else.
bool decimal(const json& v, int& out) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

std::string notDecimal(const std::string& where) { return where + " is not a decimal number"; }

}  // namespace

std::string CloudSaveRestore::read(const json& record, Plan& plan) {
  plan = {};
  if (!record.is_object()) return "the cloud record is not a map";
  for (const char* key : kRequired) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::string("the cloud record has no ") + key;
    int v = 0;
    if (!decimal(*it, v)) return notDecimal(key);
    plan.scalars.emplace_back(key, v);
  }
  if (auto it = record.find("mis"); it != record.end() && !it->is_null()) {
    if (std::string e = readMissions(*it, plan.missions); !e.empty()) return e;
  }
  for (auto [name, out] : {std::pair{"items", &plan.items}, {"upgrades", &plan.upgrades}}) {
    auto it = record.find(name);
    if (it == record.end() || it->is_null()) continue;
    if (std::string e = readMap(name, *it, *out); !e.empty()) return e;
  }
  return "";
}

// A sequence indexed by mission number with empty holes, as the client reads a dense map; a map
// keyed by mission number is taken too, as another server may leave it so.
std::string CloudSaveRestore::readMissions(const json& mis, Values& out) {
  auto take = [&out](const std::string& index, const json& stars) {
    if (stars.is_null()) return std::string();
    int v = 0;
    if (!decimal(stars, v)) return notDecimal("mis/" + index);
    out.emplace_back("mis" + index, v);
    return std::string();
  };
  if (mis.is_array()) {
    for (size_t i = 0; i < mis.size(); ++i)
      if (std::string e = take(std::to_string(i), mis[i]); !e.empty()) return e;
    return "";
  }
  if (!mis.is_object()) return "mis is not a sequence";
  for (const auto& [key, stars] : mis.items()) {
    int n = -1;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (ec != std::errc() || end != key.data() + key.size() || n < 0 || std::to_string(n) != key)
      return "mis has a key that is no mission number";
    if (std::string e = take(key, stars); !e.empty()) return e;
  }
  return "";
}

std::string CloudSaveRestore::readMap(const char* name, const json& map, Values& out) {
  if (!map.is_object()) return std::string(name) + " is not a map";
  for (const auto& [key, value] : map.items()) {
    int v = 0;
    if (!decimal(value, v)) return notDecimal(std::string(name) + "/" + key);
    out.emplace_back(key, v);
  }
  return "";
}

void CloudSaveRestore::apply(const Plan& plan, const std::string& email) {
  {
    PlayerRecord::Batch change;  // the old save goes and the fetched one comes in one commit
    PlayerRecord::wipe();
    for (const auto& [key, v] : plan.missions) dl::logDebug("cloud mission: " + key + " = " + std::to_string(v));
    for (const auto& [key, v] : plan.items) dl::logDebug("cloud gun: " + key + " = " + std::to_string(v));
    for (const auto& [key, v] : plan.upgrades) dl::logDebug("cloud upgrade: " + key + " = " + std::to_string(v));
    // The maps go first, so that a stray key in one of them can never stand in for a fixed key.
    for (const Values* part : {&plan.missions, &plan.items, &plan.upgrades, &plan.scalars})
      for (const auto& [key, v] : *part) PlayerRecord::restoreInt(key, v);
    PlayerRecord::Account::setTc("set");
    PlayerRecord::Account::setEmail(email);
    // The player chose the cloud's record: nothing older may overwrite it.
    CloudQueue::drop(email);
  }
  ctx().shared().loadShared();
  ctx().shared().email = email;
}
