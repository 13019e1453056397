/*
 * Plays a battle through taps, acting on one scene frame in six. Each turn tries its steps in a
 * fixed order: briefing, coin panel, refuelling, building and, when none of these acted, starting
 * the next phase. Refuelling and building are spread over several turns, and the battle's own
 * selection state tells a later turn how far the earlier one got. For building, forAir picks the
 * route, cheapest the gun and firstPad the place.
 */
#include "battle/WeakBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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
#include "units/Enemy.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/Tile.h"

namespace {

constexpr int kActEvery = 6;  // frames between two taps

class Weak {
 public:
  explicit Weak(dl::Engine& e) : e_(e), hands_(e) {}

  void operator()() {
    // Passes when the remainder is 5, so on scene frames 5, 11, 17 and so on.
    if (e_.sceneFrames() % kActEvery != kActEvery - 1) return;
    MissionController* m = MissionController::in(e_.scene());
    if (!m || ctx().shared().mis == 0 || m->session.finish || m->session.pause || m->obj().scene() != &e_.scene())
      return;
    // A new battle starts with fresh hands, as in the strong player: nothing carries over.
    const long begun = e_.frameCount() - e_.sceneFrames();
    // The start frame is compared as well as the pointer, because a new controller may get the
    // address of an old one. While both counters step together the difference stays put: 1000 - 40
    // and 1001 - 41 are both 960.
    if (m != seen_ || begun != begun_) seen_ = m, begun_ = begun, hands_ = BotHands(e_);
    hands_.observe(fingerprint(*m), e_.sceneFrames());
    // The first step that returns true ends the turn. Building stands before the start, so GP is
    // spent while a gun and pad can be had.
    if (briefing() || closeCoinPanel(*m) || refuel(*m) || build(*m)) return;
    if (!m->session.ongoing && !m->session.leadIn() && m->session.level < static_cast<int>(m->session.ml.size()))
      hands_.press("start", "startMission");
  }

 private:
  // Folds the state that taps can change into one number. Each value is xored in and then
  // multiplied, so the order of the calls matters.
  static uint64_t fingerprint(const MissionController& m) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    mix(m.session.gp), mix(m.session.level), mix(m.session.ongoing),
        mix(static_cast<int64_t>(m.session.at_guns.size())), mix(m.session.pick), mix(m.session.choosing);
    // Scaled before the cast to keep two decimals of the position.
    mix(static_cast<int64_t>(m.stage.rpos.x * 100)), mix(static_cast<int64_t>(m.stage.rpos.y * 100));
    for (auto& [site, g] : m.session.at_guns)
      if (const Gun* gun = g.get()) mix(gun->updating), mix(gun->lowFuel());
    return h;
  }

  bool briefing() {
    dl::GameObject* panel = e_.scene().find("tut_panel", true);
    return panel && hands_.reachable(*panel) && hands_.tap("briefing", *panel);
  }

  bool closeCoinPanel(MissionController& m) {
    return m.hud.coinePanel && m.hud.coinePanel->getBool("f") && hands_.press("panel", "closeCoinPanel");
  }

  // A gun whose ring shows low fuel: a tap opens the ring, the next refills.
  bool refuel(MissionController& m) {
    // Takes the first tile whose gun is low, free for a job and affordable to refill.
    for (Tile* t : m.stage.tiles) {
      Gun* g = t ? t->gun.get() : nullptr;
      if (!g || g->fit.unlim || !g->lowFuel() || g->updating || !g->canTakeJob() ||
          !m.session.economy().affords(Economy::refillPrice(*g)))
        continue;
      const dl::Vec2 at = t->obj().position();
      // The ring is already open on this gun, so this turn taps the refill button. If that fails,
      // the next gun gets its chance.
      if (m.stage.rpos.x == at.x && m.stage.rpos.y == at.y) {
        dl::GameObject* op = e_.scene().find("op2", true);
        if (op && hands_.tap("refill " + t->obj().name, *op)) return true;
        continue;
      }
      // Another selection is dropped first; the ring is opened on a later turn.
      if (m.session.somethingPicked()) return hands_.press("drop", "resetPanel");
      if (t->pad && hands_.tap("ring " + t->obj().name, t->pad->obj())) return true;
    }
    return false;
  }

  // Whether the phase text announces units of the air route (or of the ground one).
  static bool announces(const MissionController& m, const PhaseReading& r, bool air) {
    // With no groups to go by, the phase counts as a ground one.
    if (r.groups.empty()) return !air;
    for (const auto& g : r.groups)
      for (dl::GameObject* t : m.stage.elist)
        if (const Enemy* en = t ? t->get<Enemy>() : nullptr; en && t->name == g.kind && en->air == air) return true;
    return false;
  }

  // The route the next guns are for: the air when flyers come and have fewer guns than the ground.
  static bool forAir(const MissionController& m) {
    std::string text = m.hud.next ? m.hud.next->text : "";
    const std::string prefix = "NEXT : ";
    if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
    const PhaseReading r = PhaseReading::parse(text);
    const bool air = announces(m, r, true), ground = announces(m, r, false);
    if (!air) return false;
    if (!ground) return true;
    int airGuns = 0, groundGuns = 0;
    // A gun that hits both routes counts as a ground gun. With 2 air-only guns and 3 others the
    // next is for the air; a tie goes to the ground.
    for (auto& [site, h] : m.session.at_guns)
      if (const Gun* g = h.get()) (g->air && !g->ground ? airGuns : groundGuns) += 1;
    return airGuns < groundGuns;
  }

  static const Gun* proto(const MissionController& m, int gid) {
    // The -1 from cheapest ends here as null, which build() takes as nothing to buy.
    if (gid < 0 || gid >= static_cast<int>(m.stage.glist.size()) || !m.stage.glist[static_cast<size_t>(gid)])
      return nullptr;
    return m.stage.glist[static_cast<size_t>(gid)]->get<Gun>();
  }

  static bool unlocked(const MissionController& m, int gid) {
    return gid < static_cast<int>(m.hud.gpr.size()) && m.hud.gpr[static_cast<size_t>(gid)] &&
           m.hud.gpr[static_cast<size_t>(gid)]->text != "-";
  }

  // The cheapest unlocked gun that hits the route; -1 when none does.
  static int cheapest(const MissionController& m, bool air) {
    int best = -1, price = std::numeric_limits<int>::max();
    for (int gid = 0; gid < GunUpdateDetails::kGuns; ++gid) {
      const Gun* g = proto(m, gid);
      if (!g || !unlocked(m, gid) || g->jellgun || !(air ? g->air : g->ground)) continue;
      // The strict comparison keeps the lower gid when prices are equal.
      if (const int p = Economy::buildPrice(*g); p < price) best = gid, price = p;
    }
    return best;
  }

  // How far along the route the point of it nearest to `at` lies.
  static float along(const std::vector<dl::GameObject*>& route, dl::Vec2 at) {
    // Projects the point onto each segment and keeps the closest hit. On a route (0,0), (10,0),
    // (10,10), the point (12,4) is about 4.5 from the first segment and 2 from the second, at k =
    // 0.4, so the result is 10 + 4 = 14. A segment of no length uses k = 0.
    float walked = 0, best = 0, nearest = std::numeric_limits<float>::max();
    for (size_t i = 1; i < route.size(); ++i) {
      const dl::Vec2 a = route[i - 1]->position(), b = route[i]->position(), d = b - a;
      const float len = std::hypot(d.x, d.y);
      const float k = len > 0 ? std::clamp(((at.x - a.x) * d.x + (at.y - a.y) * d.y) / (len * len), 0.0f, 1.0f) : 0;
      const dl::Vec2 p = a + d * k;
      if (const float dist = std::hypot(p.x - at.x, p.y - at.y); dist < nearest)
        nearest = dist, best = walked + k * len;
      walked += len;
    }
    return best;
  }

  // The first free pad along the route, as a player who fills the map from where units enter.
  Tile* firstPad(MissionController& m, bool air) {
    const auto& route = air ? m.stage.air_path : m.stage.path;
    Tile* first = nullptr;
    float at = std::numeric_limits<float>::max();
    for (Tile* t : m.stage.tiles) {
      // Skips pads that are taken, disabled, on offer or out of reach for a tap.
      if (!t || t->gun || !t->pad || !t->pad->enabled || t->offered() || !hands_.reachable(t->pad->obj())) continue;
      if (const float d = along(route, t->obj().position()); d < at) first = t, at = d;
    }
    return first;
  }

  bool build(MissionController& m) {
    const bool air = forAir(m);
    const int gid = cheapest(m, air);
    const Gun* g = proto(m, gid);
    if (!g || m.session.gp < Economy::buildPrice(*g)) return false;
    Tile* pad = firstPad(m, air);
    if (!pad) return false;
    // Choosing the gun is one turn and tapping the pad a later one, once pick shows the wanted
    // gid. The pad is looked up beforehand, so no gun is chosen without a place for it.
    if (!m.session.choosing || m.session.pick != gid) {
      const std::string name = GunUpdateDetails::nameOf(gid);
      return hands_.press("choose " + name, "chooseGun", &name);
    }
    return hands_.tap("build " + pad->obj().name, pad->pad->obj());
  }

  dl::Engine& e_;
  BotHands hands_;
  // Used for comparison alone and never followed, so it may outlast its controller.
  MissionController* seen_ = nullptr;
  long begun_ = -1;
};

}  // namespace

std::function<void()> makeWeakBot(dl::Engine& e) {
  // Copies of the returned function share this one player and its state. It holds a reference to
  // the engine, which must outlive them.
  auto bot = std::make_shared<Weak>(e);
  return [bot] { (*bot)(); };
}
