#include "platform/host/BrowserMainLoop.h"

#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/script/Script.h"

namespace dl {

namespace {

using Clock = std::chrono::steady_clock;

void finish(int status) {
  emscripten_cancel_main_loop();
  EM_ASM(
      {
        if (Module.onGameExit) Module.onGameExit($0);
      },
      status);
}

// What a script waits for across browser frames.
struct Wait {
  enum class Kind { None, Ticks, Scene, Online } kind = Kind::None;
  long long left = 0;  // ticks still to run, or the scene's tick limit left
  long long scene = 0;
  double limit = 0;
  Clock::time_point until;
};

class ScriptRun {
 public:
  ScriptRun(Engine& e, ScriptHost& host, std::istream& in, std::ostream& out, bool headless)
      : e_(e), host_(host), in_(in), script_(e, host, out), headless_(headless) {}

  // One browser frame of the script.
  void step() {
    const auto budget = Clock::now() + std::chrono::milliseconds(12);
    do {
      if (!advance()) return;
    } while (headless_ && Clock::now() < budget);
  }

 private:
  // False once the script has ended (or this frame's tick is spent in a window).
  bool advance() {
    if (e_.quitting() || host_.closed()) return end(0);
    if (wait_.kind != Wait::Kind::None) return waitStep();
    // Commands that need no waiting run back to back, up to the next wait.
    for (;;) {
      std::string line;
      if (!std::getline(in_, line)) return end(in_.bad() ? fail(number_ + 1, "the script cannot be read further") : 0);
      ++number_;
      std::string rest, err;
      Script::Args a = Script::split(line, rest, err);
      if (err.empty() && a.empty()) continue;
      if (err.empty() && startWait(a, err)) return true;
      if (err.empty() && a[0] == "quit") return end(0);
      if (err.empty()) err = script_.runLine(line);
      if (!err.empty()) return end(fail(number_, err));
      if (e_.quitting() || host_.closed()) return end(0);
    }
  }

  bool startWait(const Script::Args& a, std::string& err) {
    const std::string& c = a[0];
    if (c == "frames" || c == "seconds") {
      double v = 0;
      if (a.size() < 2 || !parse(a[1], v) || v < 0) return (err = c + " needs a number"), false;
      const double ticks = std::round(c == "frames" ? v : v * 60);
      if (ticks > std::numeric_limits<int>::max())
        return (err = c + " " + a[1] + " is more than " + std::to_string(std::numeric_limits<int>::max()) + " ticks"),
               false;
      wait_ = Wait{Wait::Kind::Ticks, static_cast<long long>(ticks)};
      return true;
    }
    if (c == "wait-scene") {
      double want = 0, max = 900;
      if (a.size() < 2 || !parse(a[1], want)) return (err = "wait-scene needs a scene number"), false;
      if (a.size() > 2 && (!parse(a[2], max) || max < 0)) return (err = "bad tick limit " + a[2]), false;
      wait_ = Wait{Wait::Kind::Scene, static_cast<long long>(max), static_cast<long long>(want)};
      return true;
    }
    if (c == "wait-online") {
      double max = 15;
      if (a.size() > 1 && (!parse(a[1], max) || max < 0 || max > 3600)) return (err = "bad time limit " + a[1]), false;
      wait_ = Wait{Wait::Kind::Online};
      wait_.limit = max;
      wait_.until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max));
      return true;
    }
    return false;
  }

  // One tick of the wait under way; false when a window's tick for this frame is spent or it failed.
  bool waitStep() {
    switch (wait_.kind) {
      case Wait::Kind::Ticks:
        if (wait_.left-- <= 0) return done();
        host_.frame();
        return true;
      case Wait::Kind::Scene:
        if (e_.sceneId() == wait_.scene && e_.sceneFrames() >= 1) return done();
        if (wait_.left-- <= 0)
          return end(fail(number_, "scene " + std::to_string(wait_.scene) +
                                       " did not start within the tick limit (scene is " +
                                       std::to_string(e_.sceneId()) + ")"));
        host_.frame();
        return true;
      case Wait::Kind::Online:
        // The answers come between browser frames: a frame at a time until they are all in.
        if (HttpClient::outstanding() == 0) {
          host_.frame();
          return done();
        }
        if (Clock::now() >= wait_.until)
          return end(fail(number_, std::to_string(HttpClient::outstanding()) + " requests still open after " +
                                       std::to_string(wait_.limit) + " s"));
        host_.frame();
        return false;
      case Wait::Kind::None: break;
    }
    return done();
  }

  bool done() {
    wait_ = Wait{};
    return true;
  }

  int fail(int number, const std::string& why) {
    script_.print("FAIL " + std::to_string(number) + ": " + why);
    return 1;
  }

  bool end(int status) {
    finish(status);
    ended_ = true;
    return false;
  }

  static bool parse(const std::string& s, double& v) {
    char* endp = nullptr;
    v = std::strtod(s.c_str(), &endp);
    return !s.empty() && endp && *endp == '\0' && std::isfinite(v);
  }

  Engine& e_;
  ScriptHost& host_;
  std::istream& in_;
  Script script_;
  bool headless_;
  Wait wait_;
  int number_ = 0;
  bool ended_ = false;

 public:
  bool ended() const { return ended_; }
};

// Leaving main for the loop throws through its callers, and Emscripten's exception wrappers put the
// stack pointer back up on the way, so the loop's calls would overwrite the frames that hold the
// engine (it lives on runApp's stack). Every later call into the game starts below them instead.
void keepStack() {
  EM_ASM({
    var sp = stackSave();
    Module.preMainLoop = function() { stackRestore(sp); };
    addOnPostRun(function() { stackRestore(sp); });
  });
}

struct Playing {
  Engine* e;
  ScriptHost* host;
};

}  // namespace

void BrowserMainLoop::play(Engine& e, ScriptHost& host) {
  static Playing p{&e, &host};
  keepStack();
  emscripten_set_main_loop(
      [] {
        if (p.e->quitting() || p.host->closed()) return finish(0);
        p.host->frame();
      },
      0, 1);
  __builtin_unreachable();
}

void BrowserMainLoop::script(Engine& e, ScriptHost& host, std::istream& in, std::ostream& out, bool headless) {
  static std::unique_ptr<ScriptRun> run;
  run = std::make_unique<ScriptRun>(e, host, in, out, headless);
  // As on the desktop, the first frame runs before the first command.
  host.frame();
  keepStack();
  emscripten_set_main_loop(
      [] {
        if (!run->ended()) run->step();
      },
      0, 1);
  __builtin_unreachable();
}

}  // namespace dl
