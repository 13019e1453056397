/*
 * Writes the enemy lines of the help from the day and night unit templates when the screen starts.
 * read turns each template part into Figures, dayLine and nightLine format them, and start puts
 * the lines into the scene's texts.
 */
#include "screens/EnemyCards.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "battle/ActRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/host/SceneBuilder.h"

namespace {
const char* const kDot = "  ·  ";

std::string number(float v) {
  char buf[32];
  // %g drops trailing zeros, so 1.10 reads "1.1" and 2.0 reads "2".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

void EnemyCards::describe(dl::Fields& f) {
  f.ref("names", names);
  f.ref("descs", descs);
}

std::vector<EnemyCards::Figures> EnemyCards::read(const nlohmann::json& part) {
  std::vector<Figures> out;
  // The part may be an object with an "objects" array or the bare array itself.
  const nlohmann::json& list = part.is_object() ? part.value("objects", nlohmann::json::array()) : part;
  for (const auto& o : list) {
    if (!o.is_object()) continue;
    for (const auto& b : o.value("behaviours", nlohmann::json::array())) {
      if (b.value("class", "") != "Enemy") continue;
      const nlohmann::json f = b.value("fields", nlohmann::json::object());
      Figures x;
      x.kind = o.value("name", "");
      x.air = f.value("air", false);
      // "fhealth" wins over "health"; with neither, the health is 0.
      x.health = f.value("fhealth", f.value("health", 0));
      x.speed = f.value("movespeed", 0.0f);
      x.gp = f.value("vlu", 0);
      x.shieldedGp = f.value("svlu", 0);
      out.push_back(x);
    }
  }
  return out;
}

std::string EnemyCards::dayLine(const Figures& f) {
  return f.kind + kDot + (f.air ? "IN THE AIR" : "ON THE GROUND") + kDot + "HEALTH " + std::to_string(f.health) + kDot +
         "SPEED " + number(f.speed) + kDot + std::to_string(f.gp) + " GP";
}

// The night's template as its battles spawn it: its own health doubled, tenfold again shielded.
std::string EnemyCards::nightLine(const Figures& f) {
  const int health = f.health * ActRules::kNightHealth;
  // Without a shielded reward of its own, a kind shows its plain GP for both.
  const int shieldedGp = f.shieldedGp > 0 ? f.shieldedGp : f.gp;
  return "AT NIGHT: HEALTH " + std::to_string(health) + ", SPEED " + number(f.speed) + ", " + std::to_string(f.gp) +
         " GP; SHIELDED HEALTH " + std::to_string(health * ActRules::kShieldHealth) + ", " +
         std::to_string(shieldedGp) + " GP.";
}

void EnemyCards::start() {
  const std::string& dir = dl::Engine::get().config().assetsDir;
  const auto day = dl::SceneBuilder::part(dir, "parts/enemies.json");
  const auto night = dl::SceneBuilder::part(dir, "parts/enemies_night.json");
  if (!day || !night) return;  // the scene's own lines stay
  const std::vector<Figures> d = read(*day), n = read(*night);
  // The prose is saved once, before the descs are overwritten, so a second start cannot put a
  // night line in front of an earlier one. Null texts add an empty entry to keep the indexes in
  // step with descs.
  if (prose_.empty())
    for (dl::Text* t : descs) prose_.push_back(t ? t->text : "");
  // Day figures go to the texts by position, so names and descs must follow the order of the day
  // template; night figures are matched by kind. A kind with no night entry keeps its description.
  for (size_t i = 0; i < names.size() && i < d.size(); ++i) {
    if (names[i]) names[i]->text = dayLine(d[i]);
    const Figures* nf = nullptr;
    for (const Figures& f : n)
      if (f.kind == d[i].kind) nf = &f;
    if (i < descs.size() && descs[i] && nf) descs[i]->text = nightLine(*nf) + " " + prose_[i];
  }
}

void EnemyCards::registerOps() { dl::Ops::get().cls<EnemyCards>(); }
