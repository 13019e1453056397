#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace dl {
class Engine;
class GameObject;
}  // namespace dl

// The hands of a built-in player: taps only what a player could tap (a control that is visible,
// enabled and not covered; an object that a tap at its centre reaches), and gives up an action
// that keeps changing nothing instead of retrying it for ever.
class BotHands {
 public:
  explicit BotHands(dl::Engine& e) : e_(&e) {}

  // Each tap names the action it serves; false when the tap cannot be made or the action is
  // given up for a while.
  bool press(const std::string& key, const std::string& op, const std::string* arg = nullptr);
  bool tap(const std::string& key, const dl::GameObject& o);
  // What a tap at the object's centre would reach instead of it, or null when it reaches it.
  dl::GameObject* coveredBy(const dl::GameObject& o);
  // Whether the object is on screen where a tap reaches it: a panel slid away is not.
  bool reachable(const dl::GameObject& o);

  // Called once per decision with a fingerprint of what a player sees: when the last action left
  // it unchanged, that counts as a refusal of the action.
  void observe(uint64_t fingerprint, long frame);
  bool givenUp(const std::string& key) const;

  static constexpr int kRefusals = 4;         // unchanged answers before an action is given up
  static constexpr long kGiveUpFrames = 900;  // how long it stays given up

 private:
  bool acted(const std::string& key);
  bool refuse(const std::string& key);
  dl::Engine* e_;
  std::string last_;
  uint64_t before_ = 0;
  long frame_ = 0;
  std::map<std::string, int> refused_;
  std::map<std::string, long> until_;
};
