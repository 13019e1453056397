/*
 * Holds the upgrade values and prices of five guns and hands out those of one. The constructor
 * copies the gun's row from a shared static table; a gid outside 0..4 leaves all vectors empty, so
 * levels() gives 0 for it. storedLevel() passes that count along with its read, which ties a saved
 * level to the tables here. Names, pictures and price labels come from the catalogue instead.
 */
#include "units/GunUpdateDetails.h"

#include <array>

#include "shell/Catalogue.h"
#include "shell/GameContext.h"
#include "shell/PlayerRecord.h"

namespace {

// Each value list pairs with the price list after it, index by index, so the two must stay equally
// long. For gun 0, range level 2 is 3.7 at a price of 1800.
struct Tables {
  std::vector<float> ranges;
  std::vector<int> rangePrices;
  std::vector<float> strengths;
  std::vector<int> strengthPrices;
  std::vector<float> speeds;
  std::vector<int> speedPrices;
  std::vector<int> rates;
  std::vector<int> ratePrices;
};

// The irregular entries (ZAT's 14000 and 15000, BLOB's 20000 and its single free damage level)
// are the tables as published and as players' saved levels expect them; they are not typos to fix.
const std::array<Tables, GunUpdateDetails::kGuns>& tables() {
  // Rows are found by gid and filled in the member order of Tables, so reordering either one would
  // mix up the figures.
  static const std::array<Tables, GunUpdateDetails::kGuns> t = {{
      {{3.5f, 3.6f, 3.7f, 3.8f, 4.0f},
       {600, 1200, 1800, 4000, 6000},
       {1.5f, 1.7f, 1.9f, 2.2f, 2.6f, 3.0f, 3.5f},
       {600, 1200, 1800, 3000, 5000, 8000, 12000},
       {2.6f, 2.7f, 2.9f, 3.1f, 3.3f, 3.5f},
       {600, 1200, 2300, 4000, 8500, 12000},
       {42, 45, 48, 52, 56, 60, 65},
       {600, 1200, 1800, 3000, 5000, 8500, 12000}},
      {{4.5f, 4.6f, 4.7f, 4.8f, 5.0f},
       {2500, 5000, 7500, 15000, 25000},
       {4.5f, 4.7f, 5.0f, 5.5f, 6.0f, 6.8f, 7.5f},
       {5000, 10000, 15000, 20000, 30000, 45000, 60000},
       {3.2f, 3.4f, 3.6f, 3.8f, 3.9f, 4.2f},
       {3000, 6000, 12000, 24000, 35000, 50000},
       {44, 48, 54, 60, 67, 74, 80},
       {3000, 7000, 10000, 18000, 25000, 35000, 50000}},
      {{4.5f, 4.7f, 4.9f, 5.2f, 5.5f},
       {20000, 40000, 80000, 150000, 250000},
       {8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f},
       {50000, 100000, 150000, 250000, 400000, 600000, 800000, 1000000},
       {2.8f, 3.0f, 3.2f, 3.4f, 3.6f, 3.8f},
       {30000, 70000, 150000, 200000, 300000, 500000},
       {50, 54, 58, 62, 65, 70, 75},
       {40000, 80000, 150000, 250000, 400000, 600000, 800000}},
      {{5.0f, 5.5f, 6.0f, 7.0f, 8.0f},
       {15000, 35000, 45000, 65000, 80000},
       {3.0f, 5.0f, 7.0f, 9.0f, 10.0f, 11.0f, 12.0f},
       {20000, 40000, 60000, 80000, 110000, 14000, 175000},
       {4.0f, 4.5f, 5.0f, 5.3f, 5.7f, 6.0f},
       {15000, 6000, 12000, 24000, 35000, 50000},
       {55, 60, 70, 75, 80, 85, 90},
       {20000, 40000, 60000, 80000, 110000, 14000, 175000}},
      {{3.5f, 3.7f, 3.9f, 4.2f, 4.5f},
       {40000, 70000, 100000, 130000, 160000},
       {0.0f},
       {0},
       {3.0f, 3.4f, 3.8f, 4.2f, 4.5f, 4.8f},
       {50000, 80000, 120000, 170000, 20000, 250000},
       {45, 50, 55, 60, 65, 70, 75},
       {40000, 70000, 100000, 140000, 180000, 250000, 300000}},
  }};
  return t;
}

}  // namespace

GunUpdateDetails::GunUpdateDetails(int gid) {
  if (gid < 0 || gid >= kGuns) return;
  const Tables& t = tables()[static_cast<size_t>(gid)];
  // These are copies, so a caller can change its vectors without touching the shared table.
  ranges = t.ranges;
  range_prices = t.rangePrices;
  strengths = t.strengths;
  strength_prices = t.strengthPrices;
  speeds = t.speeds;
  speed_prices = t.speedPrices;
  rates = t.rates;
  rate_prices = t.ratePrices;
}

size_t GunUpdateDetails::levels(const std::string& stat) const {
  // The strengths go by the name "damage" here and in the saved levels.
  if (stat == "damage") return strengths.size();
  if (stat == "speed") return speeds.size();
  if (stat == "range") return ranges.size();
  if (stat == "rate") return rates.size();
  return 0;
}

int GunUpdateDetails::storedLevel(int gid, const std::string& stat) {
  // Gun 0 has 7 damage levels, so its highest stored level is 6, which reads strengths[6] = 3.5.
  return PlayerRecord::Bank::gunLevel(gid, stat, static_cast<int>(GunUpdateDetails(gid).levels(stat)));
}

int GunUpdateDetails::idOf(const std::string& name) { return ctx().catalogue().gunId(name); }

std::string GunUpdateDetails::nameOf(int gid) {
  const Catalogue::Gun* g = ctx().catalogue().gun(gid);
  return g ? g->key : "";
}

const char* GunUpdateDetails::spriteOf(int gid) {
  const Catalogue::Gun* g = ctx().catalogue().gun(gid);
  // Points into the catalogue entry's own string, so it is good only while that entry stays as it
  // is; nameOf() returns a copy.
  return g ? g->picture.c_str() : "";
}

std::string GunUpdateDetails::priceLabel(int gid) { return ctx().catalogue().battleLabel(nameOf(gid)); }
