#pragma once
#include <string>
#include <vector>

// The upgrade tables of one gun: the value and the bank-coin price of every level of its four
// stats. Built fresh by whoever needs them; nothing caches them.
class GunUpdateDetails {
 public:
  explicit GunUpdateDetails(int gid);

  std::vector<float> ranges;
  std::vector<int> range_prices;
  std::vector<float> strengths;
  std::vector<int> strength_prices;
  std::vector<float> speeds;
  std::vector<int> speed_prices;
  std::vector<int> rates;
  std::vector<int> rate_prices;

  // How many levels a stat ("damage", "speed", "range", "rate") has; 0 for any other name.
  size_t levels(const std::string& stat) const;
  // The saved level of one stat of gun `gid`, -1 (not upgraded) .. levels - 1: the one read that
  // the battle and the upgrade screen share.
  static int storedLevel(int gid, const std::string& stat);

  // The values that fill a stat bar.
  static constexpr float m_range = 8.0f;
  static constexpr float m_strength = 15.0f;
  static constexpr float m_speed = 6.0f;
  static constexpr int m_rate = 100;

  // The guns of the catalogue (shell/Catalogue), by gun id; names double as the save's item keys.
  static constexpr int kGuns = 5;
  static int idOf(const std::string& name);  // -1 for anything but the five names
  static std::string nameOf(int gid);        // "" outside 0..4
  static const char* spriteOf(int gid);      // the gun's picture on the screens
  static std::string priceLabel(int gid);    // what the build panel shows, e.g. "100 GP"
};
