#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Behaviour.h"

namespace dl {
class Text;
}

// The help's enemy page: each kind's health, speed and GP read from the unit templates of both
// acts (the day's and the night's own), as the battles spawn them, so the page cannot drift from
// the balance. The prose under each line stays the scene's.
class EnemyCards : public dl::BehaviourOf<EnemyCards> {
 public:
  static constexpr const char* kKind = "EnemyCards";

  std::vector<dl::Text*> names;  // "SCOUT  ·  ON THE GROUND  ·  HEALTH 4  ·  SPEED 1.1  ·  10 GP"
  std::vector<dl::Text*> descs;  // the night's figures, then the prose

  void describe(dl::Fields& f) override;
  void start() override;

  // The unit template's figures, as a card shows them.
  struct Figures {
    std::string kind;
    bool air = false;
    int health = 0, gp = 0, shieldedGp = 0;
    float speed = 0;
  };
  static std::vector<Figures> read(const nlohmann::json& part);
  static std::string dayLine(const Figures& f);
  static std::string nightLine(const Figures& f);

  static void registerOps();

 private:
  std::vector<std::string> prose_;
};
