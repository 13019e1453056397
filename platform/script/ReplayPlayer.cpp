/*
 * Feeds a recorded run back into the engine and stops at the first difference. run() hands over
 * the inputs due between frames, then asks the host for one frame; a frame hook hands over those
 * recorded inside a step. States the game marks arrive in checkpoint(), which compares them in
 * order with the recorded ones. The cursors nextInput_ and nextCheck_ only move forward, and
 * failed_ ends the run.
 */
#include "platform/script/ReplayPlayer.h"

#include <limits>
#include <ostream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/script/Script.h"
#include "platform/store/PrefsStore.h"

namespace dl {

namespace {
// The recorded commands print nothing of their own in a replay.
std::ostream& quiet() {
  static std::ostringstream sink;
  // Emptied on each call, so a long replay does not pile up output.
  sink.str("");
  return sink;
}
}  // namespace

ReplayPlayer::ReplayPlayer(Engine& e, ScriptHost& host, const ReplayFile& file, std::ostream& out)
    : e_(e), host_(host), file_(file), out_(out) {
  e_.setInputObserver(this);
  // A built-in player's inputs came during frame steps; they go in at the same point of the step.
  e_.addFrameHook([this] { giveDue(true); });
}

ReplayPlayer::~ReplayPlayer() { e_.setInputObserver(nullptr); }

void ReplayPlayer::restoreSave() {
  PrefsStore& p = e_.prefs();
  p.deleteAll();
  for (const auto& [key, v] : file_.prefs) {
    switch (v.kind) {
      case PrefValue::Int:
        // The stored value has 64 bits and setInt takes an int: 3000000000 goes in as 2147483647.
        p.setInt(key, static_cast<int>(
                          std::clamp<int64_t>(v.i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        break;
      case PrefValue::Float: p.setFloat(key, v.f); break;
      case PrefValue::String: p.setString(key, v.s); break;
    }
  }
}

int ReplayPlayer::run() {
  const long end = file_.lastTick();
  while (!failed_ && !host_.closed()) {
    giveDue(false);
    // Tested after giveDue, so between-frame inputs of the end tick still go in, but no further
    // frame runs.
    if (e_.frameCount() >= end) break;
    host_.frame();
  }
  if (!failed_ && !host_.closed() && nextCheck_ < file_.checks.size())
    diverged("the run ended before the state recorded at tick " + std::to_string(file_.checks[nextCheck_].tick));
  return failed_ ? 1 : 0;
}

// Inputs of the current tick: between frames (before the next step), or during the step.
void ReplayPlayer::giveDue(bool during) {
  const long now = e_.frameCount();
  while (!failed_ && nextInput_ < file_.inputs.size()) {
    const InputEvent& in = file_.inputs[nextInput_];
    // With now at 40, an inTick input of tick 40 waits for giveDue(true), while one of tick 39
    // goes in either way.
    if (in.tick > now || (in.tick == now && in.inTick != during)) break;
    // Moved on first: a command that runs frames can re-enter giveDue through the hook.
    ++nextInput_;
    give(in);
  }
}

void ReplayPlayer::give(const InputEvent& in) {
  if (in.kind != InputEvent::Kind::Command) {
    e_.replay(in);
    return;
  }
  Script s(e_, host_, quiet());
  const std::string err = s.runLine(in.command);
  if (!err.empty()) logLine("replayed command '" + in.command + "' failed: " + err);
}

void ReplayPlayer::checkpoint(long tick, const std::string& state) {
  if (failed_) return;
  if (nextCheck_ >= file_.checks.size()) {
    diverged("a state at tick " + std::to_string(tick) + " that the recording lacks: " + state);
    return;
  }
  const ReplayFile::Checkpoint& want = file_.checks[nextCheck_++];
  if (want.tick != tick || want.state != state) {
    diverged("at tick " + std::to_string(tick) + " the state is " + state + ", recorded at tick " +
             std::to_string(want.tick) + ": " + want.state);
    return;
  }
  out_ << state << '\n' << std::flush;
}

void ReplayPlayer::diverged(const std::string& why) {
  failed_ = true;
  out_ << "REPLAY DIVERGED " << why << '\n' << std::flush;
}

}  // namespace dl
