#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Everything the game sells, as assets/catalogue.json lists it: the five guns (in gun-id order),
// the three components and the four support features, with their pictures, battle prices, market
// prices and descriptions. The build panel, the market, the upgrade screen, the battle's economy
// and the built-in players all read prices here; the scene generator writes the gun templates'
// prices from the same file. Keys are the save's item keys.
class Catalogue {
 public:
  struct Gun {
    std::string key;      // "TALOS"
    std::string role;     // "light machine gun", as the help page calls it
    std::string kind;     // "ground", "air", "air and ground"
    std::string picture;  // sprite on the screens
    int battlePrice = 0;  // GP to build one
    int marketPrice = 0;  // bank coins to unlock it; 0 is owned from the start
    std::string description;
  };
  struct Component {
    std::string key;  // "GUN PAD"
    std::string picture;
    int battlePrice = 0;    // GP, for a component with a price of its own (the pad)
    int timesGunPrice = 0;  // GP as a multiple of the gun's build price (booster, oil)
    int pickMinimum = 0;    // GP the panel asks before it lets the component be picked
    int marketPrice = 0;
    std::string description;
  };
  // A support feature: the values its saved setting climbs through, the price of each step and
  // what the next step gives.
  struct Feature {
    std::string key;
    std::array<int, 4> values{};  // the start value, then the value after steps 1, 2 and 3
    std::array<int, 3> marketPrices{};
    std::array<std::string, 3> descriptions;
  };

  // The support features the game knows, in the order the save's settings and the market's rows
  // follow them.
  static constexpr std::array<const char*, 4> kFeatureKeys = {"MEGA REFILLER", "MEGA BOOSTER", "INITIAL GP", "BUILDER"};

  // The running game's catalogue is its context's (GameContext::catalogue), read once per engine.
  // A missing or broken file is one log line and an empty catalogue.
  static Catalogue load(const std::string& path);
  static Catalogue parse(const nlohmann::json& doc);

  const std::vector<Gun>& guns() const { return guns_; }
  const std::vector<Component>& components() const { return components_; }
  const std::vector<Feature>& features() const { return features_; }

  // Look-ups that never add an entry: null for an unknown key or id.
  const Gun* gun(int gid) const;
  const Gun* gun(const std::string& key) const;
  int gunId(const std::string& key) const;  // -1 for anything but a gun
  const Component* component(const std::string& key) const;
  const Feature* feature(const std::string& key) const;

  // Each feature key that names no feature of the game, or sits on another's row, and each
  // feature missing, one line each; none for an empty catalogue (its load already said why).
  std::vector<std::string> featureProblems() const;

  // What the build panel writes under an unlocked gun or component: "100 GP", "x2 GP"; "-" for
  // an unknown key.
  std::string battleLabel(const std::string& key) const;

 private:
  std::vector<Gun> guns_;
  std::vector<Component> components_;
  std::vector<Feature> features_;
};
