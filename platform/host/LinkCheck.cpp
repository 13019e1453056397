/*
 * Finds the names in scene data that lead to nothing and turns them into short report lines. run()
 * first gathers the behaviour classes of both scenes, then walks the same objects again, templates
 * included, and check() passes the names of each object to a checker for their kind. The checkers
 * append to out_, which run() hands to its caller; lines() then groups such a list by message. An
 * empty sprite, sound or clip name counts as none set and is not reported.
 */
#include "platform/host/LinkCheck.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/Visual.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace dl {

namespace {

// Reads only what a behaviour declares as links; every other field is left alone.
class LinkFields : public Fields {
 public:
  struct Named {
    std::string field, value;
    Link what;
  };
  std::vector<Named> found;

  // The setters passed to refs() and data() are left uncalled, so collecting the links hands the
  // behaviour no new values.
  void refs(const char*, bool, const ObjList&, const std::function<void(const ObjList&)>&) override {}
  void data(const char*, const nlohmann::json&, const std::function<void(const nlohmann::json&)>&) override {}
  void linked(const char* name, const std::string& value, Link what) override {
    if (!value.empty()) found.push_back({name, value, what});
  }
};

void eachObject(GameObject& root, const std::function<void(GameObject&)>& fn) {
  fn(root);
  for (GameObject* c : root.children()) eachObject(*c, fn);
}

}  // namespace

std::vector<BrokenLink> LinkCheck::run(Scene& scene, Scene& persistent) {
  scene_ = &scene;
  persistent_ = &persistent;
  out_.clear();
  classes_.clear();
  // Both scenes are gathered before the first check. An operation without a target may be run by a
  // class that comes later in the walk, or only in the persistent scene, and would be reported as
  // missing if gathering and checking shared one loop.
  auto collect = [this](GameObject& o) {
    for (Behaviour* b : o.behaviours()) classes_.insert(b->kind());
  };
  for (Scene* s : {&scene, &persistent}) {
    s->each(collect, false);
    eachObject(s->templates(), collect);
  }
  for (Scene* s : {&scene, &persistent}) {
    s->each([this](GameObject& o) { check(o); }, false);
    eachObject(s->templates(), [this](GameObject& o) { check(o); });
  }
  // A member is not moved by a plain return; the next run() clears out_ before it fills it again.
  return std::move(out_);
}

void LinkCheck::check(const GameObject& o) {
  for (auto* v : o.getAll<Visual>()) sprite(o, v->sprite, v->kind());
  for (auto* p : o.getAll<ParticleEffect>()) sprite(o, p->sprite, "ParticleEffect");
  for (auto* a : o.getAll<Animator>())
    for (const auto& s : a->states)
      for (const std::string& f : s.frames) sprite(o, f, "Animator state " + s.name);
  for (auto* a : o.getAll<AudioPlayer>()) sound(o, a->clip, "AudioPlayer");
  for (auto* b : o.getAll<Button>()) {
    sound(o, b->sound, "Button");
    for (const Binding& bd : b->bindings) op(o, bd.op, bd.target, "Button");
  }
  for (auto* s : o.getAll<Slider>())
    for (const Binding& bd : s->onChange) op(o, bd.op, bd.target, "Slider");
  for (auto* v : o.getAll<VideoPlayer>()) clip(o, v->clip, "VideoPlayer");
  behaviourLinks(o);
}

// Checks the clip by name and then each of its frames as a sprite. The clip's name goes into the
// user text, so a lost frame f2 of the clip intro reads: no sprite "f2" (VideoPlayer clip intro).
void LinkCheck::clip(const GameObject& o, const std::string& name, const std::string& user) {
  if (name.empty()) return;
  const Engine::Clip* c = engine_.clip(name);
  if (!c) {
    out_.push_back({"no frame clip \"" + name + "\" (" + user + ")", o.path()});
    return;
  }
  for (const std::string& f : c->frames) sprite(o, f, user + " clip " + name);
}

void LinkCheck::sprite(const GameObject& o, const std::string& name, const std::string& user) {
  if (!name.empty() && !engine_.sprites().has(name))
    out_.push_back({"no sprite \"" + name + "\" (" + user + ")", o.path()});
}

void LinkCheck::sound(const GameObject& o, const std::string& name, const std::string& user) {
  if (!name.empty() && !engine_.sounds().has(name))
    out_.push_back({"no sound \"" + name + "\" (" + user + ")", o.path()});
}

// Without a target, one class anywhere in the two scenes that has the operation is enough. With a
// target, the object must exist and one of its own behaviours must have it. A missing target gives
// one report, not a second one for the operation.
void LinkCheck::op(const GameObject& o, const std::string& name, const std::string& target, const std::string& user) {
  if (target.empty()) {
    if (!served(nullptr, name))
      out_.push_back({"no behaviour of the scene runs \"" + name + "\" (" + user + ")", o.path()});
    return;
  }
  const GameObject* t = findTarget(target);
  if (!t) out_.push_back({"no object \"" + target + "\" to run \"" + name + "\" (" + user + ")", o.path()});
  else if (!served(t, name))
    out_.push_back({"no behaviour of \"" + target + "\" runs \"" + name + "\" (" + user + ")", o.path()});
}

void LinkCheck::behaviourLinks(const GameObject& o) {
  for (Behaviour* b : o.behaviours()) {
    LinkFields lf;
    b->describe(lf);
    const std::string user = b->kind() + ".";
    for (const auto& n : lf.found) {
      switch (n.what) {
        case Fields::Link::Sprite: sprite(o, n.value, user + n.field); break;
        case Fields::Link::Sound: sound(o, n.value, user + n.field); break;
        case Fields::Link::Clip: clip(o, n.value, user + n.field); break;
        case Fields::Link::Op:
          if (!served(nullptr, n.value))
            out_.push_back({"no behaviour of the scene runs \"" + n.value + "\" (" + user + n.field + ")", o.path()});
          break;
      }
    }
  }
}

// As a tap dispatches: a named target's own behaviours, otherwise any behaviour of the scene.
bool LinkCheck::served(const GameObject* target, const std::string& op) const {
  // The other classes do not stand in for a named target: if its own behaviours lack the operation
  // the answer is false, even when classes_ holds a class that has it.
  if (target) {
    for (Behaviour* b : target->behaviours())
      if (Ops::get().has(b->kind(), op)) return true;
    return false;
  }
  for (const std::string& cls : classes_)
    if (Ops::get().has(cls, op)) return true;
  return false;
}

// The loaded scene goes before the persistent one, and in each a placed object before a template.
// When several share the name, the first in this order is the one whose behaviours are asked.
const GameObject* LinkCheck::findTarget(const std::string& name) const {
  for (Scene* s : {scene_, persistent_}) {
    if (GameObject* o = s->find(name, false)) return o;
    if (GameObject* o = s->findTemplate(name)) return o;
  }
  return nullptr;
}

// Five objects with the same message, a to e, give one line ending in "on a, b, c and 2 more";
// three or fewer are all named.
std::vector<std::string> LinkCheck::lines(const std::vector<BrokenLink>& links) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> users;
  for (const BrokenLink& l : links) {
    // The map sorts by text, so order keeps the sequence in which the messages first came up.
    auto [it, fresh] = users.try_emplace(l.what);
    if (fresh) order.push_back(l.what);
    // An object that uses the same missing name twice is listed and counted once.
    if (std::find(it->second.begin(), it->second.end(), l.where) == it->second.end()) it->second.push_back(l.where);
  }
  std::vector<std::string> out;
  for (const std::string& what : order) {
    const std::vector<std::string>& on = users[what];
    std::string line = what + " on ";
    for (size_t i = 0; i < on.size() && i < 3; ++i) line += (i ? ", " : "") + on[i];
    if (on.size() > 3) line += " and " + std::to_string(on.size() - 3) + " more";
    out.push_back(line);
  }
  return out;
}

}  // namespace dl
