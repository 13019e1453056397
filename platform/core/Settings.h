#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace dl {

// Settings of the build (service ids, addresses, the test identity), read from
// assets/settings.json. A missing or broken file leaves every setting at its default.
class Settings {
 public:
  using Report = std::function<void(const std::string&)>;

  Settings() = default;
  explicit Settings(const std::string& path);
  std::string str(const std::string& key, const std::string& def = "") const;
  int num(const std::string& key, int def = 0) const;
  double real(const std::string& key, double def = 0) const;
  bool flag(const std::string& key, bool def = false) const;
  void set(const std::string& key, const nlohmann::json& v) { data_[key] = v; }

  // Tells `report` at once of each key of the file the build does not know, and from then on of
  // each read of a key the build does not know or the file lacks: a misspelt key would otherwise
  // fall back to its default without a word. A missing file says nothing.
  void watch(Report report);

 private:
  const nlohmann::json* find(const std::string& key) const;

  nlohmann::json data_ = nlohmann::json::object();
  bool fromFile_ = false;
  Report report_;
};

}  // namespace dl
