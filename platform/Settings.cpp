/*
 * Reads a JSON file once, in the constructor, and answers typed lookups from memory. data_ is kept
 * an object whatever the file holds, so the getters can search it directly and fall back to the
 * caller's default.
 */
#include "platform/Settings.h"

#include <fstream>

#include "platform/Log.h"

namespace dl {

Settings::Settings(const std::string& path) {
  std::ifstream in(path);
  if (!in) return;
  try {
    // The two flags make a syntax error throw, to be logged below, and allow comments in the file.
    data_ = nlohmann::json::parse(in, nullptr, true, true);
    if (!data_.is_object()) data_ = nlohmann::json::object();
  } catch (const std::exception& e) {
    logLine("settings file " + path + " is not valid JSON, using defaults: " + e.what());
    data_ = nlohmann::json::object();
  }
}

std::string Settings::str(const std::string& key, const std::string& def) const {
  auto it = data_.find(key);
  return it != data_.end() && it->is_string() ? it->get<std::string>() : def;
}

int Settings::num(const std::string& key, int def) const {
  auto it = data_.find(key);
  // A fraction is cut, so 2.9 gives 2; a quoted "2" gives the default.
  return it != data_.end() && it->is_number() ? it->get<int>() : def;
}

double Settings::real(const std::string& key, double def) const {
  auto it = data_.find(key);
  return it != data_.end() && it->is_number() ? it->get<double>() : def;
}

bool Settings::flag(const std::string& key, bool def) const {
  auto it = data_.find(key);
  return it != data_.end() && it->is_boolean() ? it->get<bool>() : def;
}

}  // namespace dl
