#include "battle/BattleBot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "battle/MissionController.h"
#include "battle/StrongBot.h"
#include "battle/WeakBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Picking.h"
#include "shell/GlobalData.h"
#include "units/Enemy.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/Tile.h"

namespace {

constexpr int kActEvery = 6;  // frames between two taps, as a quick player would manage

class Basic {
 public:
  explicit Basic(dl::Engine& e) : e_(e) {}

  void operator()() {
    // Paced by the battle's own frames, so a run plays the same however long the loading took.
    if (e_.sceneFrames() % kActEvery != kActEvery - 1) return;
    MissionController* m = MissionController::in(dl::Engine::get().scene());
    if (!m || ctx().shared().mis == 0 || m->session.finish || m->session.pause || m->obj().scene() != &e_.scene())
      return;
    if (refuel(*m)) return;
    if (build(*m)) return;
    if (!m->session.ongoing && !m->session.leadIn() && m->session.level < static_cast<int>(m->session.ml.size()))
      press("startMission", nullptr);
  }

 private:
  // Only what a player's tap reaches: a pad under a panel or a ring slid away is left alone.
  void tapObject(const dl::GameObject& o) {
    if (dl::Picking::whyUnreachable(e_, o).empty()) e_.tap(e_.screenCentre(o));
  }

  bool press(const std::string& op, const std::string* arg) { return e_.pressControl(op, arg); }

  // A gun that runs low gets the ring's refill: one tap opens the ring, the next taps refill.
  bool refuel(MissionController& m) {
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (!g || g->fit.unlim || !(g->lowFuel() || g->oil() <= 0) || g->updating || !g->canTakeJob() ||
          !m.session.economy().affords(Economy::refillPrice(*g)))
        continue;
      const dl::Vec2 at = t->obj().position();
      if (m.stage.rpos.x == at.x && m.stage.rpos.y == at.y) {
        if (dl::GameObject* op2 = e_.scene().find("op2", true)) tapObject(*op2);
      } else {
        tapObject(t->pad->obj());
      }
      return true;
    }
    return false;
  }

  static bool unlocked(const MissionController& m, int gid) {
    return gid < static_cast<int>(m.hud.gpr.size()) && m.hud.gpr[static_cast<size_t>(gid)] &&
           m.hud.gpr[static_cast<size_t>(gid)]->text != "-";
  }

  static bool airComing(const MissionController& m) {
    for (int l : {m.session.level - 1, m.session.level}) {
      if (l < 0 || l >= static_cast<int>(m.session.ml.size())) continue;
      for (dl::GameObject* e : m.session.ml[static_cast<size_t>(l)].ens)
        if (e && e->get<Enemy>() && e->get<Enemy>()->air) return true;
    }
    return false;
  }

  // The gun to build next, or -1: anti-air while flyers come and the air guns are few, otherwise
  // the ground gun with the most damage for its price.
  int choose(const MissionController& m) const {
    int ground = 0, antiAir = 0;
    for (auto& [site, h] : m.session.at_guns)
      if (Gun* g = h.get()) (g->air ? antiAir : ground) += 1;
    auto affordable = [&](int gid) {
      if (!unlocked(m, gid) || gid >= static_cast<int>(m.stage.glist.size()) ||
          !m.stage.glist[static_cast<size_t>(gid)])
        return false;
      return m.session.gp >= Economy::buildPrice(*m.stage.glist[static_cast<size_t>(gid)]->get<Gun>());
    };
    if (airComing(m) && antiAir * 2 <= ground) {
      if (affordable(3)) return 3;
      if (unlocked(m, 3)) return -1;  // save up for it
    }
    for (int gid : {1, 0, 2})
      if (affordable(gid)) return gid;
    return -1;
  }

  // The free pad whose surroundings hold the most of the route the gun can reach.
  Tile* bestPad(const MissionController& m, int gid) const {
    const Gun* proto = m.stage.glist[static_cast<size_t>(gid)]->get<Gun>();
    const auto& route = proto->air && !proto->ground ? m.stage.air_path : m.stage.path;
    const float reach = static_cast<float>(proto->base.f_range);
    Tile* best = nullptr;
    int bestScore = -1;
    for (Tile* t : m.stage.tiles) {
      if (!t || t->gun || !t->pad || !t->pad->enabled || t->offered()) continue;
      const int score = coverage(route, t->obj().position(), reach);
      if (score > bestScore) best = t, bestScore = score;
    }
    return best;
  }

  static int coverage(const std::vector<dl::GameObject*>& route, dl::Vec2 at, float reach) {
    int n = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      const dl::Vec2 a = route[i - 1]->position(), b = route[i]->position();
      // Twenty samples a leg, summed in steps of 0.05 from its start (its end is the next one's start).
      float k = 0;
      for (int step = 0; step < 20; ++step, k += 0.05f) {
        const dl::Vec2 p = a + (b - a) * k;
        if (std::hypot(p.x - at.x, p.y - at.y) < reach) ++n;
      }
    }
    return n;
  }

  bool build(MissionController& m) {
    const int gid = choose(m);
    if (gid < 0) return false;
    Tile* pad = bestPad(m, gid);
    if (!pad) return false;
    if (!m.session.choosing || m.session.pick != gid) {
      const std::string name = GunUpdateDetails::nameOf(gid);
      return press("chooseGun", &name);
    }
    tapObject(pad->pad->obj());
    return true;
  }

  dl::Engine& e_;
};

}  // namespace

namespace {
constexpr const char* kPlayers[] = {"basic", "strong", "weak"};
}

bool BattleBot::known(const std::string& name) {
  return std::find(std::begin(kPlayers), std::end(kPlayers), name) != std::end(kPlayers);
}

std::string BattleBot::names() {
  std::string all;
  for (const char* p : kPlayers) all += (all.empty() ? "" : ", ") + std::string(p);
  return all;
}

std::function<void()> BattleBot::make(const std::string& name, dl::Engine& e) {
  if (name == "strong") return makeStrongBot(e);
  if (name == "weak") return makeWeakBot(e);
  if (name != "basic") return {};
  auto bot = std::make_shared<Basic>(e);
  return [bot] { (*bot)(); };
}
