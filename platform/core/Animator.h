#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// A small state machine driven by named bool flags. Each state may ease the object's local
// position, scale, rotation and alpha toward its values, may cycle sprite frames, and may call
// operations as it is entered.
class Animator : public ComponentOf<Animator> {
 public:
  static constexpr const char* kKind = "Animator";

  struct State {
    std::string name;
    bool hasPos = false, hasScale = false, hasRot = false, hasAlpha = false;
    Vec2 pos, scale{1, 1};
    float rot = 0, alpha = 1;
    float time = 0.25f;  // seconds to reach the values
    std::vector<std::string> frames;
    float fps = 8;
    bool loopFrames = true;
    std::string next;  // state entered `after` seconds in, when set
    float after = -1;
    // Operations called as a transition enters the state (not as the scene sets its first state).
    std::vector<Binding> calls;
  };
  struct Transition {
    std::string from, to;  // from "*" means any state
    std::map<std::string, bool> when;
  };

  std::map<std::string, bool> flags;
  std::vector<State> states;
  std::vector<Transition> transitions;

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;

  void setBool(const std::string& flag, bool v) { flags[flag] = v; }
  bool getBool(const std::string& flag) const;
  const std::string& state() const { return current_; }
  bool isState(const std::string& name) const { return current_ == name; }
  float stateTime() const { return stateTime_; }
  // Jumps to a state and applies its values at once.
  void play(const std::string& state);
  void tick(float dt);
  void step(float dt) override { tick(dt); }

 private:
  const State* find(const std::string& name) const;
  void enter(const std::string& name, bool snap);
  void apply(const State* s, float t);

  std::string current_;
  bool snapped_ = false;
  float stateTime_ = 0;
  Vec2 fromPos_, fromScale_;
  float fromRot_ = 0, fromAlpha_ = 1;
};

}  // namespace dl
