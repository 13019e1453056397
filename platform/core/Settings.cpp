/*
 * Reads a JSON object of settings and answers typed lookups from it. The typed getters share find,
 * which returns the stored value or null and, once watch has set a reporter, tells it of misses.
 */
#include "platform/core/Settings.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "platform/core/Log.h"

namespace dl {

namespace {
// Every key the build reads; one that starts with "_" is a note for the reader of the file.
constexpr std::array<std::string_view, 12> kKnown = {"privacy_policy_url", "test_email",        "test_display_name",
                                                     "cloud_url",          "ads_banner_unit",   "ads_interstitial_unit",
                                                     "ads_rewarded_unit",  "ads_reward_amount", "ads_load_seconds",
                                                     "ads_fill_failure",   "ads_show_failure",  "ads_clip_seconds"};

bool known(const std::string& key) { return std::find(kKnown.begin(), kKnown.end(), key) != kKnown.end(); }
}  // namespace

Settings::Settings(const std::string& path) {
  std::ifstream in(path);
  if (!in) return;
  try {
    // The last two arguments make a syntax error throw and let the file contain comments.
    data_ = nlohmann::json::parse(in, nullptr, true, true);
    // Valid JSON that is not an object, such as a list, is replaced by an empty object without a
    // log line. fromFile_ stays false, so missing keys are not reported.
    if (!data_.is_object()) data_ = nlohmann::json::object();
    else fromFile_ = true;
  } catch (const std::exception& e) {
    logLine("settings file " + path + " is not valid JSON, using defaults: " + e.what());
    data_ = nlohmann::json::object();
  }
}

// A value of the wrong type gives the default just as a missing one does, but is not reported.
std::string Settings::str(const std::string& key, const std::string& def) const {
  const nlohmann::json* v = find(key);
  return v && v->is_string() ? v->get<std::string>() : def;
}

int Settings::num(const std::string& key, int def) const {
  const nlohmann::json* v = find(key);
  // Fractions pass the number test and are cut: 2.9 reads as 2.
  return v && v->is_number() ? v->get<int>() : def;
}

double Settings::real(const std::string& key, double def) const {
  const nlohmann::json* v = find(key);
  return v && v->is_number() ? v->get<double>() : def;
}

bool Settings::flag(const std::string& key, bool def) const {
  const nlohmann::json* v = find(key);
  return v && v->is_boolean() ? v->get<bool>() : def;
}

void Settings::watch(Report report) {
  report_ = std::move(report);
  for (const auto& [key, v] : data_.items())
    if (!key.starts_with('_') && !known(key)) report_("settings.json has unknown key \"" + key + "\"");
}

// A key that is present is returned without a report even if kKnown lacks it. Misses are reported
// on each read, not once per key.
const nlohmann::json* Settings::find(const std::string& key) const {
  auto it = data_.find(key);
  if (it != data_.end()) return &*it;
  if (report_ && !known(key)) report_("read of unknown setting \"" + key + "\"");
  else if (report_ && fromFile_) report_("settings.json lacks \"" + key + "\"");
  return nullptr;
}

}  // namespace dl
