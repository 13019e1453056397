#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace dl {

// Settings of the build (service ids, addresses, the test identity), read from
// assets/settings.json. A missing or broken file leaves every setting at its default.
class Settings {
 public:
  Settings() = default;
  explicit Settings(const std::string& path);
  std::string str(const std::string& key, const std::string& def = "") const;
  int num(const std::string& key, int def = 0) const;
  double real(const std::string& key, double def = 0) const;
  bool flag(const std::string& key, bool def = false) const;
  void set(const std::string& key, const nlohmann::json& v) { data_[key] = v; }

 private:
  nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace dl
