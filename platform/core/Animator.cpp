/*
 * Loads a state table from scene JSON and moves its object between those states. Each tick takes
 * at most one transition whose flags hold, advances the state's clock, writes the eased values
 * into the object and then follows the timed `next`. enter records where the object stands, and
 * apply eases from that record, so a state must be entered before it is applied. The current state
 * is held as a name and looked up on use; a name with no state leaves the object as it is.
 */
#include "platform/core/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Visual.h"

namespace dl {

namespace {
Animator::State stateOf(const std::string& name, const nlohmann::json& j) {
  Animator::State s;
  s.name = name;
  // The has flags tell "not given" from a default value: a property without its key is never
  // written by apply.
  if (j.contains("pos")) {
    s.hasPos = true;
    s.pos = j["pos"].get<Vec2>();
  }
  if (j.contains("scale")) {
    s.hasScale = true;
    s.scale = j["scale"].get<Vec2>();
  }
  if (j.contains("rot")) {
    s.hasRot = true;
    s.rot = j["rot"].get<float>();
  }
  if (j.contains("alpha")) {
    s.hasAlpha = true;
    s.alpha = j["alpha"].get<float>();
  }
  s.time = j.value("time", s.time);
  if (j.contains("frames")) s.frames = j["frames"].get<std::vector<std::string>>();
  s.fps = j.value("fps", s.fps);
  s.loopFrames = j.value("loop", s.loopFrames);
  s.next = j.value("next", s.next);
  s.after = j.value("after", s.after);
  if (j.contains("calls"))
    for (auto& c : j["calls"]) s.calls.push_back(Binding::fromJson(c));
  return s;
}

// Zero slope at both ends, so motion starts and stops gently: 0.25 gives 0.0625 * 2.5 = 0.156.
// Beyond 1 the curve turns back (1.5 gives 0), so apply clamps first.
float smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

void Animator::load(const nlohmann::json& j) {
  if (j.contains("flags"))
    for (auto& [k, v] : j["flags"].items()) flags[k] = v.get<bool>();
  if (j.contains("states"))
    for (auto& [k, v] : j["states"].items()) states.push_back(stateOf(k, v));
  if (j.contains("transitions"))
    for (auto& t : j["transitions"]) {
      Transition tr;
      tr.from = t.value("from", std::string("*"));
      // A transition without `to` throws here; without `when` its map stays empty and its
      // condition holds at once.
      tr.to = t.at("to").get<std::string>();
      if (t.contains("when"))
        for (auto& [k, v] : t["when"].items()) tr.when[k] = v.get<bool>();
      transitions.push_back(tr);
    }
  // The JSON library sorts object keys, so the default is the alphabetically first state: "closed"
  // before "open", whatever order the file has.
  std::string initial = j.value("initial", states.empty() ? std::string() : states.front().name);
  current_ = initial;
}

void Animator::report(nlohmann::json& j) const {
  nlohmann::json f = nlohmann::json::object();
  for (auto& [k, v] : flags) f[k] = v;
  j["animator"] = {{"state", current_}, {"flags", f}};
}

// A flag never set reads as false, so a `when` that asks for false holds before anyone sets it.
bool Animator::getBool(const std::string& flag) const {
  auto it = flags.find(flag);
  return it != flags.end() && it->second;
}

const Animator::State* Animator::find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::play(const std::string& state) {
  // Keeps the next tick from entering the state again as the initial one.
  snapped_ = true;
  enter(state, true);
}

void Animator::enter(const std::string& name, bool snap) {
  current_ = name;
  stateTime_ = 0;
  GameObject& o = obj();
  fromPos_ = o.localPos;
  fromScale_ = o.localScale;
  fromRot_ = o.localRot;
  fromAlpha_ = o.alpha;
  if (snap) {
    apply(find(name), 1);
    return;
  }
  if (const State* s = find(name); s && !s->calls.empty() && Engine::alive()) {
    auto calls = s->calls;  // an operation may rebuild the scene
    for (auto& c : calls) Engine::get().dispatch(c);
  }
}

void Animator::apply(const State* s, float t) {
  if (!s) return;
  GameObject& o = obj();
  float k = smooth(std::clamp(t, 0.0f, 1.0f));
  if (s->hasPos) o.localPos = fromPos_ + (s->pos - fromPos_) * k;
  if (s->hasScale) o.localScale = fromScale_ + (s->scale - fromScale_) * k;
  if (s->hasRot) o.localRot = fromRot_ + (s->rot - fromRot_) * k;
  if (s->hasAlpha) o.alpha = fromAlpha_ + (s->alpha - fromAlpha_) * k;
  if (!s->frames.empty()) {
    size_t n = s->frames.size();
    size_t i = static_cast<size_t>(stateTime_ * s->fps);
    // At 0.8 s and 8 fps the index is 6; with 4 frames a loop shows frame 2, a single run stays on
    // frame 3.
    i = s->loopFrames ? i % n : std::min(i, n - 1);
    if (auto* v = o.get<Visual>()) v->sprite = s->frames[i];
  }
}

void Animator::tick(float dt) {
  if (!snapped_) {
    snapped_ = true;
    enter(current_, true);
  }
  for (auto& tr : transitions) {
    // Skipping transitions into the current state keeps a lasting flag from restarting it every
    // tick.
    if (tr.to == current_ || (tr.from != "*" && tr.from != current_)) continue;
    bool ok = std::all_of(tr.when.begin(), tr.when.end(), [&](auto& w) { return getBool(w.first) == w.second; });
    if (ok) {
      enter(tr.to, false);
      break;
    }
  }
  stateTime_ += dt;
  const State* s = find(current_);
  if (!s) return;
  // A time of 0 puts the values in place at once and avoids the division.
  apply(s, s->time > 0 ? stateTime_ / s->time : 1);
  if (!s->next.empty() && s->after >= 0 && stateTime_ >= s->after) enter(s->next, false);
}

}  // namespace dl
