#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Brings an old account's cloud record onto the device. The whole record is read and checked
// before anything is touched, so a damaged record leaves the device as it was; a sound one
// replaces the save in one commit.
class CloudSaveRestore {
 public:
  using Values = std::vector<std::pair<std::string, int>>;  // store key -> value
  struct Plan {
    Values scalars;   // coins, prog, rrt, brt, bid, intgp
    Values missions;  // "mis<N>"
    Values items;     // as the cloud names them, unknown ones too
    Values upgrades;
  };

  // "" and the plan when the record is sound, else what is wrong with it.
  static std::string read(const nlohmann::json& record, Plan& plan);
  // Wipes the save and writes the plan, "tc" and "email" in one commit, then loads the shared state
  // and signs the device in as `email`.
  static void apply(const Plan& plan, const std::string& email);

 private:
  static std::string readMissions(const nlohmann::json& mis, Values& out);
  static std::string readMap(const char* name, const nlohmann::json& map, Values& out);
};
