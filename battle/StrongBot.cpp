#include "battle/StrongBot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/BotHands.h"
#include "battle/MissionController.h"
#include "battle/PhaseReading.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/Enemy.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/Tile.h"

namespace {

constexpr int kActEvery = 6;                     // frames between two taps, as a quick player would manage
constexpr int kGuns[] = {0, 1, 2, 3, 4};         // the jelly gun is valued by the fire it buys the others
constexpr float kJellySeconds = 200.0f / 60.0f;  // a jelly holds 200 frames: seconds at x1, as this player plays
constexpr float kUnitGapSeconds = 2.0f;          // the usual gap between two units of a column
constexpr float kComingWhileRunning = 0.25f;     // the weight of the next phase's units during a phase

// A gun's firepower as the stat screens show it, with the player's upgrade levels.
struct Stats {
  float pow = 0, range = 0;
  int rate = 0, vlu = 0;
  bool air = false, jelly = false;
};

int firingPeriod(int rate) {
  const int period = 130 - rate;
  return period < 30 ? 130 - GunUpdateDetails::m_rate : period;
}

float dps(float pow, int rate) { return pow * 60.0f / static_cast<float>(firingPeriod(rate)); }

// Length of the route (world units) within `reach` of `at`. With `others` (guns of the same
// route already built), stretches they cover count for less: guns that share one enemy waste
// shots on it, so spread guns kill more.
float coverage(const std::vector<dl::GameObject*>& route, dl::Vec2 at, float reach,
               const std::vector<std::pair<dl::Vec2, float>>* others = nullptr) {
  float n = 0;
  for (size_t i = 1; i < route.size(); ++i) {
    const dl::Vec2 a = route[i - 1]->position(), b = route[i]->position();
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    constexpr int kSteps = 20;
    for (int k = 0; k < kSteps; ++k) {
      const dl::Vec2 p = a + (b - a) * ((static_cast<float>(k) + 0.5f) / kSteps);
      if (std::hypot(p.x - at.x, p.y - at.y) >= reach) continue;
      int crowd = 0;
      if (others)
        for (const auto& [o, r] : *others)
          if (std::hypot(p.x - o.x, p.y - o.y) < r) ++crowd;
      n += len / kSteps / (1.0f + 1.5f * static_cast<float>(crowd));
    }
  }
  return n;
}

// Where a jelly gun at `at` with reach `reach` keeps units slowed: every point of the route in its
// reach (it slows a unit there again as its jelly runs out), and the stretch a unit slowed as it
// leaves walks on at half speed (`after` world units). The points come with the route length
// each stands for; `inReach` is the length within reach.
std::vector<std::pair<dl::Vec2, float>> slowedStretch(const std::vector<dl::GameObject*>& route, dl::Vec2 at,
                                                      float reach, float after, float& inReach) {
  std::vector<std::pair<dl::Vec2, float>> pts;
  for (size_t i = 1; i < route.size(); ++i) {
    const dl::Vec2 a = route[i - 1]->position(), b = route[i]->position();
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    constexpr int kSteps = 20;
    for (int k = 0; k < kSteps; ++k)
      pts.push_back({a + (b - a) * ((static_cast<float>(k) + 0.5f) / kSteps), len / kSteps});
  }
  std::vector<std::pair<dl::Vec2, float>> out;
  inReach = 0;
  float walked = after;  // past the reach: how far the last jelly still holds
  for (const auto& pt : pts) {
    if (std::hypot(pt.first.x - at.x, pt.first.y - at.y) < reach) {
      out.push_back(pt), inReach += pt.second, walked = 0;
    } else if (walked < after) {
      out.push_back(pt), walked += pt.second;
    }
  }
  return out;
}

class Strong {
 public:
  explicit Strong(dl::Engine& e) : e_(e), hands_(e) {}

  void operator()() {
    if (e_.sceneFrames() % kActEvery != kActEvery - 1) return;
    MissionController* m = MissionController::in(dl::Engine::get().scene());
    if (!m || ctx().shared().mis == 0 || m->session.finish || m->session.pause || m->obj().scene() != &e_.scene())
      return;
    // A new battle may get its controller at the address the last one had, so the scene's first
    // frame tells battles apart; otherwise one battle's refusals and refills would steer the next.
    const long begun = e_.frameCount() - e_.sceneFrames();
    if (m != seen_ || begun != begun_) reset(m, begun);
    hands_.observe(fingerprint(*m), e_.sceneFrames());
    read(*m);
    act(*m);
  }

 private:
  void reset(MissionController* m, long begun) {
    seen_ = m;
    begun_ = begun;
    hands_ = BotHands(e_);
    refills_.clear();
    running_ = {};
    started_ = -1;
  }

  void act(MissionController& m) {
    if (dialogue() || chooseBuilder(m) || keepSpeed(m) || coinPanel(m) || refuel(m) || boost(m)) return;
    if (build(m) || improve(m)) return;
    if (m.session.somethingPicked() && !m.session.ongoing) {
      if (hands_.press("reset", "resetPanel")) return;
    }
    start(m);
  }

  // A briefing covers the map until it is tapped through, as a player does.
  bool dialogue() {
    dl::GameObject* panel = e_.scene().find("tut_panel", true);
    return panel && hands_.reachable(*panel) && hands_.tap("briefing", *panel);
  }

  uint64_t fingerprint(const MissionController& m) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    mix(m.session.gp), mix(m.session.level), mix(m.session.ongoing), mix(m.session.leadIn()), mix(m.session.pick),
        mix(m.session.choosing), mix(m.session.spots_on);
    mix(m.session.booster_choose), mix(m.session.oilc_choose), mix(static_cast<int64_t>(m.stage.rpos.x * 100));
    mix(static_cast<int64_t>(m.stage.rpos.y * 100)), mix(m.session.sbuilder), mix(m.session.gspeed),
        mix(static_cast<int64_t>(m.session.at_guns.size()));
    mix(panelShown(m)), mix(m.hud.bset && m.hud.bset->getBool("open"));
    for (auto& [site, h2] : m.session.at_guns)
      if (const Gun* g = h2.get()) mix(g->updating), mix(g->fit.b_at), mix(g->fit.oc1_at), mix(g->fit.boost_time > 0);
    return h;
  }

  static bool panelShown(const MissionController& m) { return m.hud.coinePanel && m.hud.coinePanel->getBool("f"); }

  // --- what the screen says --------------------------------------------------------------------

  void read(MissionController& m) {
    std::string text = m.hud.next ? m.hud.next->text : "";
    const std::string prefix = "NEXT : ";
    if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
    upcoming_ = m.session.level < static_cast<int>(m.session.ml.size()) ? PhaseReading::parse(text) : PhaseReading{};
    night_ = m.hud.act && m.hud.act->text == "KALAHARI NIGHT TIME";
  }

  // Health a group brings, from the unit's card (its template) as the help pages show it, weighed
  // by how soon it is through: the guns of a route have the time a unit takes to cross it to kill
  // it, so quick units on the short air route need more fire than their health alone says.
  float health(const MissionController& m, const PhaseReading::Group& g, bool& air) const {
    for (dl::GameObject* t : m.stage.elist) {
      const Enemy* en = t ? t->get<Enemy>() : nullptr;
      if (!en || t->name != g.kind) continue;
      air = en->air;
      const float h = static_cast<float>(g.count * en->fhealth) * (night_ ? 2.0f : 1.0f) * (g.shielded ? 10.0f : 1.0f);
      const float crossing = length(route(m, air)) / std::max(en->movespeed, 0.01f);
      return crossing > 0 ? h * length(m.stage.path) / crossing : h;
    }
    air = false;
    return 0;
  }

  static float length(const std::vector<dl::GameObject*>& route) {
    float n = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      const dl::Vec2 a = route[i - 1]->position(), b = route[i]->position();
      n += std::hypot(b.x - a.x, b.y - a.y);
    }
    return n;
  }

  // Ground and air health of the running and the coming phase; a text that leaves entries out
  // counts for half again, and a phase it cannot describe is taken as both.
  void need(const MissionController& m, float& ground, float& airH) const {
    ground = airH = 0;
    for (const PhaseReading* r : {&running_, &upcoming_}) {
      float gr = 0, ai = 0;
      for (const auto& grp : r->groups) {
        bool air = false;
        const float h = health(m, grp, air);
        (air ? ai : gr) += h;
      }
      if (r->more) gr *= 1.5f, ai *= 1.5f;
      // While a phase runs its own units come first: those of the next one are still far off.
      if (r == &upcoming_ && m.session.ongoing) gr *= kComingWhileRunning, ai *= kComingWhileRunning;
      if (r->groups.empty() && r == &upcoming_ && m.session.level < static_cast<int>(m.session.ml.size()) && night_)
        ai += 1, gr += 1;
      ground += gr, airH += ai;
    }
  }

  static bool unlocked(const MissionController& m, size_t item) {
    return item < m.hud.gpr.size() && m.hud.gpr[item] && m.hud.gpr[item]->text != "-";
  }

  static Stats stats(const MissionController& m, int gid) {
    Stats s;
    if (gid < 0 || gid >= static_cast<int>(m.stage.glist.size()) || !m.stage.glist[static_cast<size_t>(gid)]) return s;
    const Gun* p = m.stage.glist[static_cast<size_t>(gid)]->get<Gun>();
    if (!p) return s;
    const GunUpdateDetails t(gid);
    const int d = GunUpdateDetails::storedLevel(gid, "damage"), r = GunUpdateDetails::storedLevel(gid, "range");
    const int f = GunUpdateDetails::storedLevel(gid, "rate");
    s.pow = d < 0 ? p->base.f_pow : t.strengths[static_cast<size_t>(d)];
    s.range = r < 0 ? static_cast<float>(p->base.f_range) : t.ranges[static_cast<size_t>(r)];
    s.rate = f < 0 ? p->base.f_rate : t.rates[static_cast<size_t>(f)];
    s.vlu = p->buildPrice;
    s.air = p->air && !p->ground;
    s.jelly = p->jellgun;
    return s;
  }

  const std::vector<dl::GameObject*>& route(const MissionController& m, bool air) const {
    return air ? m.stage.air_path : m.stage.path;
  }

  float value(const MissionController& m, int gid, dl::Vec2 at) const {
    const Stats s = stats(m, gid);
    if (s.jelly) return jellyValue(m, s, at);
    return dps(s.pow, s.rate) * coverage(route(m, s.air), at, s.range);
  }

  // Ground units' speed in the running and the coming phase, weighed by their health.
  float groundSpeed(const MissionController& m) const {
    float w = 0, v = 0;
    for (const PhaseReading* r : {&running_, &upcoming_})
      for (const auto& grp : r->groups)
        for (dl::GameObject* t : m.stage.elist) {
          const Enemy* en = t ? t->get<Enemy>() : nullptr;
          if (!en || en->air || t->name != grp.kind) continue;
          const float h = static_cast<float>(grp.count * en->fhealth) * (grp.shielded ? 10.0f : 1.0f);
          w += h, v += h * en->movespeed;
        }
    return w > 0 ? v / w : 0.6f;
  }

  // A jelly gun kills nothing itself: a unit it slows walks at half speed, so it stays twice as long
  // in reach of the guns there. Its worth is the fire gained on each unit, on the scale of a damage
  // gun's (fire on a unit walking past at speed 1), for the share of the units it can keep slowed:
  // each shot holds one unit for 200 frames, the units come about two seconds apart. A second
  // jelly gun finds the units slowed already and adds nothing.
  float jellyValue(const MissionController& m, const Stats& s, dl::Vec2 at) const {
    for (auto& [site, h] : m.session.at_guns)
      if (const Gun* g = h.get(); g && g->jellgun && (g->obj().position().x != at.x || g->obj().position().y != at.y))
        return 0;
    const float v = std::max(groundSpeed(m), 0.05f);
    float inReach = 0, gained = 0;
    for (const auto& [p, len] : slowedStretch(m.stage.path, at, s.range, v * 0.5f * kJellySeconds, inReach))
      for (auto& [site, h] : m.session.at_guns) {
        const Gun* g = h.get();
        if (!g || g->jellgun || !g->ground) continue;
        const dl::Vec2 q = g->obj().position();
        if (q.x == at.x && q.y == at.y) continue;  // the gun the jelly gun would replace
        if (std::hypot(p.x - q.x, p.y - q.y) < g->range) gained += dps(g->pow, g->rate) * len;
      }
    const float held = kJellySeconds * 60.0f / static_cast<float>(firingPeriod(s.rate));  // units slowed at once
    const float passing = std::max(1.0f, inReach / v / kUnitGapSeconds);                  // units in reach at once
    return gained * std::min(1.0f, held / passing);
  }

  // Firepower on the field against one kind of route.
  float power(const MissionController& m, bool air) const {
    float p = 0;
    for (auto& [site, h] : m.session.at_guns) {
      const Gun* g = h.get();
      if (!g || g->jellgun || (g->air && !g->ground) != air) continue;
      p += dps(g->pow, g->rate) * coverage(route(m, air), g->obj().position(), g->range);
    }
    return p;
  }

  // --- upkeep ----------------------------------------------------------------------------------

  bool chooseBuilder(MissionController& m) {
    const int best = ctx().shared().current_max;
    if (m.session.sbuilder == best) return false;
    if (!(m.hud.bset && m.hud.bset->getBool("open"))) return hands_.press("builder", "openBuilderPanel");
    const std::string arg = std::to_string(best);
    return hands_.press("builder", "setBuilder", &arg);
  }

  bool keepSpeed(MissionController& m) {
    if (m.session.gspeed == 1) return false;
    const std::string one = "1";
    return hands_.press("speed", "changeSpeed", &one);
  }

  static int bankCoins(const MissionController& m) {
    try {
      return m.hud.s_coins ? std::stoi(m.hud.s_coins->text) : 0;
    } catch (const std::exception&) {
      return 0;
    }
  }

  // The coin panel stays away unless lives are about to run out with GP short of a gun; then the
  // smallest exchange that buys the next gun is made.
  bool coinPanel(MissionController& m) {
    const bool dire =
        m.session.ongoing && m.session.life <= 2 && m.liveEnemies() > 0 && freePad(m) && m.session.gp < cheapestGun(m);
    if (!dire) return panelShown(m) && hands_.press("panel", "closeCoinPanel");
    const int coins = bankCoins(m);
    if (coins < Economy::exchange(1)->coins || ctx().shared().mis <= 2) return false;
    if (!panelShown(m)) return hands_.press("panel", "openCoinpanel");
    int pickIx = 1;
    for (int i = 4; i >= 1; --i)
      if (coins >= Economy::exchange(i)->coins) {
        pickIx = i;
        break;
      }
    const std::string arg = std::to_string(std::min(pickIx, 2));
    return hands_.press("exchange", "addCoin", &arg);
  }

  int cheapestGun(const MissionController& m) const {
    int c = 1 << 30;
    for (int gid : kGuns)
      if (unlocked(m, static_cast<size_t>(gid))) c = std::min(c, stats(m, gid).vlu);
    return c;
  }

  // Opens the gun's ring, or taps option `op` when it is open on this gun.
  bool ring(MissionController& m, Tile& t, const char* op, const std::string& key) {
    const dl::Vec2 at = t.obj().position();
    if (m.stage.rpos.x == at.x && m.stage.rpos.y == at.y) {
      dl::GameObject* o = e_.scene().find(op, true);
      return o && hands_.tap(key, *o);
    }
    if (m.session.somethingPicked()) return hands_.press(key + "-drop", "resetPanel");
    return t.pad && hands_.tap(key, t.pad->obj());
  }

  bool refuel(MissionController& m) {
    std::vector<Tile*> low;
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (g && !g->fit.unlim && (g->lowFuel() || g->oil() <= 0) && !g->updating && g->canTakeJob()) low.push_back(t);
    }
    if (low.empty()) return false;
    // The mega refiller serves several at once where the builder allows it.
    if (low.size() >= 2 && m.session.sbuilder > 1 &&
        ctx().shared().refiller_loading_time != PlayerRecord::Bank::kNotBought && m.hud.items.size() > 8 &&
        m.hud.items[8] && m.hud.items[8]->fillAmount == 1 && hands_.press("megarefill", "refillAll")) {
      for (Tile* t : low) ++refills_[t->obj().name];
      return true;
    }
    for (Tile* t : low) {
      Gun* g = t->gun.get();
      if (!m.session.economy().affords(Economy::refillPrice(*g))) continue;
      const dl::Vec2 at = t->obj().position();
      const bool open = m.stage.rpos.x == at.x && m.stage.rpos.y == at.y;
      if (ring(m, *t, "op2", "refill " + t->obj().name)) {
        if (open) ++refills_[t->obj().name];
        return true;
      }
    }
    return false;
  }

  int enemiesNear(const MissionController& m, const Gun& g) const {
    int n = 0;
    for (const auto& h : m.stage.cen) {
      const Enemy* en = h.get();
      if (!en || en->health <= 0 || (en->air ? !g.air : !g.ground)) continue;
      const dl::Vec2 d = en->obj().position() - g.obj().position();
      if (std::hypot(d.x, d.y) < g.range) ++n;
    }
    return n;
  }

  // A booster pays off where enemies crowd a gun's reach.
  bool boost(MissionController& m) {
    if (!m.session.ongoing) return false;
    std::vector<Tile*> ready;
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (g && g->fit.b_at && g->fit.boost_time == 0 && !g->lowFuel() && g->fit.max_b_time > 0 &&
          enemiesNear(m, *g) >= 3)
        ready.push_back(t);
    }
    if (ready.empty()) return false;
    if (ready.size() >= 2 && m.session.sbuilder > 1 &&
        ctx().shared().megabooster_loading_time != PlayerRecord::Bank::kNotBought && m.hud.items.size() > 9 &&
        m.hud.items[9] && m.hud.items[9]->fillAmount == 1 && hands_.press("megaboost", "boostAll"))
      return true;
    for (Tile* t : ready)
      if (m.session.economy().affords(Economy::boostPrice(*t->gun.get())) &&
          ring(m, *t, "op3", "boost " + t->obj().name))
        return true;
    return false;
  }

  // --- building --------------------------------------------------------------------------------

  bool freePad(const MissionController& m) const {
    for (Tile* t : m.stage.tiles)
      if (t && !t->gun && t->hasPad()) return true;
    return false;
  }

  // The best site among those `ok` accepts for gun `gid`.
  template <class Ok>
  Tile* bestSite(const MissionController& m, int gid, Ok ok, float* score = nullptr) const {
    Tile* best = nullptr;
    float top = 0;
    const Stats st = stats(m, gid);
    std::vector<std::pair<dl::Vec2, float>> others;
    for (auto& [site, h] : m.session.at_guns)
      if (const Gun* g = h.get(); g && !g->jellgun && (g->air && !g->ground) == st.air)
        others.push_back({g->obj().position(), g->range});
    for (Tile* t : m.stage.tiles) {
      if (!t || !ok(*t)) continue;
      const float v = st.jelly
                          ? jellyValue(m, st, t->obj().position())
                          : dps(st.pow, st.rate) * coverage(route(m, st.air), t->obj().position(), st.range, &others);
      if (v > top) best = t, top = v;
    }
    if (score) *score = top;
    return best;
  }

  // Which kind of route needs guns most: air while flyers come and air firepower trails.
  bool wantAir(const MissionController& m) const {
    float ground = 0, air = 0;
    need(m, ground, air);
    if (air <= 0 || !unlocked(m, 3)) return false;
    const float pa = power(m, true), pg = power(m, false);
    if (pa <= 0) return true;
    return pa / air < pg / std::max(ground, 1.0f);
  }

  // What the sale of the cheapest gun on the field that no job holds brings, 0 with none.
  static int leastSale(const MissionController& m) {
    int least = -1;
    for (Tile* t : m.stage.tiles)
      if (const Gun* g = t ? t->gun.get() : nullptr; g && !g->updating) {
        const int v = Economy::sellValue(*g);
        least = least < 0 ? v : std::min(least, v);
      }
    return std::max(least, 0);
  }

  // The gun of the route's kind with most firepower (per GP) at its best free site; with a
  // `budget`, among those it pays for. A jelly gun is left out during a phase: a pad freed then
  // was freed for a damage gun.
  int bestGun(const MissionController& m, bool air, bool byPrice, int budget = -1) const {
    int best = -1;
    float top = 0;
    for (int gid : kGuns) {
      const Stats s = stats(m, gid);
      if (!unlocked(m, static_cast<size_t>(gid)) || s.air != air || s.vlu <= 0 || (s.jelly && m.session.ongoing))
        continue;
      if (budget >= 0 && budget < s.vlu) continue;
      float v = 0;
      bestSite(
          m, gid, [](const Tile& t) { return !t.gun && t.hasPad(); }, &v);
      if (byPrice) v /= static_cast<float>(s.vlu);
      if (v > top) best = gid, top = v;
    }
    return best;
  }

  bool build(MissionController& m) {
    if (!freePad(m)) return false;
    const bool air = wantAir(m);
    // A gun now beats a better one later: weak guns are replaced once the GP is there.
    const int gid = bestGun(m, air, true, m.session.gp);
    if (gid < 0) return false;
    Tile* site = bestSite(m, gid, [this](const Tile& t) {
      return !t.gun && t.hasPad() && !hands_.givenUp("build " + t.obj().name);
    });
    if (!site) return false;
    if (!m.session.choosing || m.session.pick != gid) {
      const std::string name = GunUpdateDetails::nameOf(gid);
      return hands_.press("pick " + name, "chooseGun", &name);
    }
    return site->pad && hands_.tap("build " + site->obj().name, site->pad->obj());
  }

  // With every pad taken: a new pad, a stronger gun in place of the weakest, or a component,
  // whichever adds most firepower per GP.
  bool improve(MissionController& m) {
    const bool air = wantAir(m);
    // During a phase a gun now beats a better one later, as in build(): the GP with a weak gun's
    // sale must pay for it.
    int gid = bestGun(m, air, false) >= 0 ? bestGun(m, air, false) : strongest(m, air);
    if (m.session.ongoing) {
      const int now = bestGun(m, air, true, m.session.gp + leastSale(m));
      if (now >= 0) gid = now;
    }
    if (gid < 0) return false;
    const int price = stats(m, gid).vlu;
    if (m.session.spots_on) return placePad(m, gid);
    // Sell the weakest of that kind for the strongest when the GP covers it.
    Tile* weak = nullptr;
    float weakV = 1e30f;
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (!g || g->updating || (g->air && !g->ground) != air || g->gid == gid) continue;
      const float v = value(m, g->gid, t->obj().position());
      if (v < weakV) weak = t, weakV = v;
    }
    // Too few guns for the route the coming units take (flyers after a ground-only start): a gun
    // of the other kind makes room, the one whose site serves the new gun best.
    // Checked before a swap within the route: a weak gun of the short route swapped for a better
    // one still leaves that route short of guns.
    // During a phase only for units already on their way: a gun sold for the next phase leaves a
    // gap in front of the running one.
    const bool uncovered = short_(m, air) && count(m, !air) > 0 && (!m.session.ongoing || brings(m, running_, air));
    if (uncovered) weak = makeRoom(m, !air, gid, weakV);
    const bool padBuyable = unlocked(m, 5) && hiddenSite(m);
    float padGain = 0;
    if (padBuyable)
      bestSite(
          m, gid, [](const Tile& t) { return !t.hasPad() && !t.gun; }, &padGain);
    const int padPrice = m.session.economy().padPrice();
    const float padRatio = padGain / static_cast<float>(padPrice + price);
    float swapRatio = 0;
    bool doubles = false;  // worth the gap while it is rebuilt, even with units on the way
    if (weak) {
      const float gain = value(m, gid, weak->obj().position()) - weakV;
      const int cost = price - Economy::sellValue(*weak->gun.get());
      if (gain > weakV * 0.5f && cost > 0) swapRatio = gain / static_cast<float>(cost);
      doubles = gain > weakV;
      if (uncovered) swapRatio = 1e30f;
    }
    if (padBuyable && padRatio >= swapRatio && m.session.economy().affords(padPrice + price))
      return hands_.press("pad", "chooseSpec", &kPad);
    if (weak && swapRatio > 0 && m.session.gp + Economy::sellValue(*weak->gun.get()) >= price &&
        (!m.session.ongoing || uncovered || doubles))
      return ring(m, *weak, "op1", "sell " + weak->obj().name);
    return component(m);
  }

  // Whether phase `r` sends units on the air (or the ground) route.
  bool brings(const MissionController& m, const PhaseReading& r, bool air) const {
    for (const auto& grp : r.groups) {
      bool isAir = false;
      if (health(m, grp, isAir) > 0 && isAir == air) return true;
    }
    return r.groups.empty() || r.more;
  }

  int count(const MissionController& m, bool air) const {
    int n = 0;
    for (auto& [site, h] : m.session.at_guns)
      if (const Gun* g = h.get(); g && !g->jellgun && (g->air && !g->ground) == air) ++n;
    return n;
  }

  // Whether the route's share of the guns trails its share of the health coming (capped, so that
  // the other route keeps most of its guns through a phase of one kind).
  bool short_(const MissionController& m, bool air) const {
    float ground = 0, airH = 0;
    need(m, ground, airH);
    const float want = air ? airH : ground, all = ground + airH;
    if (want <= 0 || all <= 0) return false;
    const int total = count(m, true) + count(m, false);
    const float share = std::min(want / all, 0.6f);
    return static_cast<float>(count(m, air)) < std::round(static_cast<float>(total) * share);
  }

  // The gun of kind `air` to sell for gun `gid`: most gained where it stands.
  Tile* makeRoom(const MissionController& m, bool air, int gid, float& v) const {
    Tile* best = nullptr;
    float top = -1e30f;
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (!g || g->updating || (g->air && !g->ground) != air) continue;
      const float gv = value(m, g->gid, t->obj().position());
      const float net = value(m, gid, t->obj().position()) - gv;
      if (net > top) best = t, top = net, v = gv;
    }
    return best;
  }

  int strongest(const MissionController& m, bool air) const {
    int best = -1;
    for (int gid : kGuns)
      if (unlocked(m, static_cast<size_t>(gid)) && stats(m, gid).air == air && !stats(m, gid).jelly &&
          (best < 0 || stats(m, gid).vlu > stats(m, best).vlu))
        best = gid;
    return best;
  }

  static bool hiddenSite(const MissionController& m) {
    for (Tile* t : m.stage.tiles)
      if (t && !t->gun && !t->hasPad()) return true;
    return false;
  }

  bool placePad(MissionController& m, int gid) {
    Tile* site = bestSite(m, gid, [](const Tile& t) { return t.offered() && !t.gun; });
    if (!site || !m.session.economy().affords(m.session.economy().padPrice()))
      return hands_.press("pad-off", "chooseSpec", &kPad);
    return site->pad && hands_.tap("buy pad " + site->obj().name, site->pad->obj());
  }

  // Boosters on the guns that fire most, oil components on guns that needed refills, between
  // phases (or at any time with a builder who works during battles).
  bool component(MissionController& m) {
    if (m.session.continuing && m.session.sbuilder != 4) return false;
    const bool boosters = unlocked(m, 6), oil = unlocked(m, 7);
    if (!boosters && !oil) return false;
    Tile* best = nullptr;
    bool wantBooster = false;
    float top = 0;
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (!g || g->updating || !g->canTakeJob()) continue;
      const float v = value(m, g->gid, t->obj().position());
      if (boosters && !g->fit.b_at && g->fit.max_b_time > 0 &&
          m.session.economy().affords(m.session.economy().componentPrice(*g, true) + 100) && v * 0.4f > top)
        best = t, top = v * 0.4f, wantBooster = true;
      if (oil && !g->fit.oc1_at && refills_[t->obj().name] > 0 &&
          m.session.economy().affords(m.session.economy().componentPrice(*g, false) + 100) && v * 0.2f > top)
        best = t, top = v * 0.2f, wantBooster = false;
    }
    if (!best) return false;
    const bool picked = wantBooster ? m.session.booster_choose : m.session.oilc_choose;
    if (!picked) {
      const int id = wantBooster ? 2 : 3;
      const std::string arg = std::to_string(id);
      return hands_.press(wantBooster ? "pick booster" : "pick oil", "chooseSpec", &arg);
    }
    return best->pad && hands_.tap("attach " + best->obj().name, best->pad->obj());
  }

  void start(MissionController& m) {
    if (m.session.ongoing || m.session.leadIn() || m.session.level >= static_cast<int>(m.session.ml.size())) return;
    const PhaseReading coming = upcoming_;
    if (hands_.press("start", "startMission")) running_ = coming;
  }

  static inline const std::string kPad = "1";
  dl::Engine& e_;
  BotHands hands_;
  MissionController* seen_ = nullptr;
  long begun_ = -1;
  PhaseReading running_, upcoming_;
  bool night_ = false;
  int started_ = -1;
  std::map<std::string, int> refills_;
};

}  // namespace

std::function<void()> makeStrongBot(dl::Engine& e) {
  auto bot = std::make_shared<Strong>(e);
  return [bot] { (*bot)(); };
}
