// libFuzzer target for what a user types: every input is read both as a command line (one
// argument a line) and as an automation script, run on one headless engine kept across inputs.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/Cli.h"
#include "platform/host/FullEngine.h"
#include "platform/net/Browser.h"
#include "platform/script/Script.h"
#include "shell/SID.h"

namespace {

// Each input gets a few seconds of game time; a long wait ends that input, not the run.
class BudgetHost : public dl::ScriptHost {
 public:
  explicit BudgetHost(dl::Engine& e) : e_(e) {}
  void frame() override {
    if (left_ <= 0) return;
    --left_;
    e_.tick(1.0f / 60.0f);
  }
  bool shot(const std::string&, std::string& error) override {
    error = "no screenshots while fuzzing";
    return false;
  }
  bool closed() const override { return left_ <= 0; }
  void refill(int ticks) { left_ = ticks; }

 private:
  dl::Engine& e_;
  int left_ = 0;
};

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "dustline_fuzz: %s\n", what);
  std::abort();
}

void commandLine(const std::string& text) {
  std::vector<std::string> args{"dustline"};
  std::istringstream lines(text);
  for (std::string a; std::getline(lines, a);) args.push_back(a);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  dl::CliOptions o;
  std::string error;
  const bool ok = dl::parseCli(static_cast<int>(argv.size()), argv.data(), o, error);
  if (ok) {
    require(error.empty(), "an accepted command line left an error");
    require(o.scene >= -1 && o.scene <= 10, "an accepted command line holds a scene out of range");
  } else {
    require(error.rfind("dustline: ", 0) == 0 && error.find('\n') == std::string::npos,
            "a refused command line should say why in one line");
  }
}

dl::Engine& engine() {
  static dl::Engine* e = [] {
    dl::setLogSink([](const std::string&) {});
    dl::setOpenUrlRecorder([](const std::string&) {});
    registerGame();
    dl::EngineConfig cfg;
    cfg.assetsDir = DUSTLINE_FUZZ_ASSETS;
    return new dl::FullEngine(cfg);  // lives for the whole run
  }();
  return *e;
}

void script(const std::string& text) {
  dl::Engine& e = engine();
  e.loadSceneNow(SID::Login);
  BudgetHost host(e);
  host.refill(300);
  std::istringstream in(text);
  std::ostringstream out;
  dl::Script s(e, host, out);
  const int status = s.run(in);
  require(status == 0 || status == 1, "a script ended with a status other than 0 or 1");
  const std::string printed = out.str();
  const bool failed = printed.rfind("FAIL ", 0) == 0 || printed.find("\nFAIL ") != std::string::npos;
  require(status == 0 || failed, "a failed script should say FAIL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  commandLine(text);
  script(text);
  return 0;
}
