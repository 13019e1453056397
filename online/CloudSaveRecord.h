#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What the device's save looks like in the cloud, composed from the store. Every number is sent
// as a decimal string.
class CloudSaveRecord {
 public:
  // The eleven scalar children of a new account: name, display_name, u_name, j_date, email and
  // the six numbers.
  static nlohmann::json account(const std::string& email, const std::string& displayName);
  // Mission number -> stars, for each "mis" key the save holds (missions 0..59).
  static nlohmann::json missions();
  // The unlocked item keys in the map's order; TALOS, which everybody has, is never sent.
  static std::vector<std::string> items();
  // "g<gid><stat>" -> level for every stat that was upgraded (guns 0..5).
  static std::vector<std::pair<std::string, std::string>> upgrades();
  // Now, local time, in 100-nanosecond ticks since 1 January of year 1.
  static long long ticksNow();
};
