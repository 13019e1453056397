/*
 * Builds the cloud form of the device's save by reading the player record at the moment of the
 * call; nothing is kept between calls. Missions and gun upgrades are found by probing a fixed
 * range of numbers, so an entry beyond the range is left out until its constant is raised.
 */
#include "online/CloudSaveRecord.h"

#include <ctime>
#include <limits>

#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

using nlohmann::json;

namespace {
constexpr int kMissionScan = 60;
constexpr int kGunScan = 6;
constexpr long long kSecondsFromYearOne = 62135596800LL;  // 0001-01-01 to 1970-01-01
constexpr long long kTicksPerSecond = 10000000LL;
}  // namespace

json CloudSaveRecord::account(const std::string& email, const std::string& displayName) {
  return {
      {"name", displayName},
      // The name chosen at sign-up, apart from "name", which older accounts filled from the e-mail.
      {"display_name", displayName},
      {"u_name", PlayerRecord::Account::uName(displayName)},
      {"j_date", std::to_string(ticksNow())},
      {"email", email},
      {"rrt", std::to_string(PlayerRecord::Bank::rrt())},
      {"brt", std::to_string(PlayerRecord::Bank::brt())},
      {"bid", std::to_string(PlayerRecord::Bank::bid())},
      {"intgp", std::to_string(PlayerRecord::Bank::intgp())},
      {"coins", std::to_string(PlayerRecord::Bank::coins())},
      {"prog", std::to_string(PlayerRecord::Progress::prog())},
  };
}

json CloudSaveRecord::missions() {
  // Starts as an object so that a save without missions yields {} and not null.
  json out = json::object();
  for (int n = 0; n < kMissionScan; ++n)
    if (PlayerRecord::has(PlayerRecord::Progress::missionKey(n)))
      out[std::to_string(n)] = std::to_string(PlayerRecord::Progress::missionStars(n));
  return out;
}

std::vector<std::string> CloudSaveRecord::items() {
  std::vector<std::string> out;
  for (const char* key : GlobalData::itemKeys())
    if (std::string(key) != GlobalData::TALOS && ctx().shared().unlocked(key)) out.push_back(key);
  return out;
}

std::vector<std::pair<std::string, std::string>> CloudSaveRecord::upgrades() {
  std::vector<std::pair<std::string, std::string>> out;
  // No table bounds the levels here: the cloud keeps what the device keeps.
  const int anyLength = std::numeric_limits<int>::max();
  for (int gid = 0; gid < kGunScan; ++gid)
    for (const char* stat : {"speed", "range", "rate", "damage"}) {
      const int level = PlayerRecord::Bank::gunLevel(gid, stat, anyLength);
      // A level of -1 marks a stat with no upgrade, and no entry is made for it.
      if (level != -1) out.emplace_back(PlayerRecord::Bank::gunKey(gid, stat), std::to_string(level));
    }
  return out;
}

// The conversion to local time serves only to get the zone's offset, which is added to the UTC
// seconds. At the Unix epoch in a zone one hour ahead, 0 + 3600 + 62135596800 seconds become
// 621356004000000000 ticks; the nanoseconds divided by 100 add the fraction, half a second being
// 5000000 ticks.
long long CloudSaveRecord::ticksNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  const long long seconds = static_cast<long long>(ts.tv_sec) + local.tm_gmtoff + kSecondsFromYearOne;
  return seconds * kTicksPerSecond + ts.tv_nsec / 100;
}
