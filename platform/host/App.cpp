#include "platform/host/App.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Settings.h"
#include "platform/host/AssetDir.h"
#include "platform/host/FullEngine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/net/Browser.h"
#include "platform/net/OnlineSetup.h"
#include "platform/net/UserCloud.h"
#include "platform/script/FrameTimes.h"
#include "platform/script/Recorder.h"
#include "platform/script/ReplayFile.h"
#include "platform/script/ReplayPlayer.h"
#include "platform/store/DataDirLock.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserMainLoop.h"
#endif

namespace dl {

namespace {

std::string defaultDataDir() {
  char* p = SDL_GetPrefPath("Dustline", "dustline");
  std::string out = p ? p : "";
  SDL_free(p);
  return out;
}

std::string binaryDir() {
  char* p = SDL_GetBasePath();
  std::string out = p ? p : "";
  SDL_free(p);
  return out;
}

// The script file is opened before anything starts, so a bad path costs one line and status 2.
bool openScript(const std::string& file, std::ifstream& in, std::string& error) {
  if (file.empty() || file == "-") return true;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "dustline: script " + file + " is a directory";
    return false;
  }
  in.open(file);
  if (!in) {
    error = "dustline: cannot read script " + file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The record is read whole before anything starts: a bad one costs one line and status 2.
bool readReplay(const std::string& file, ReplayFile& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "dustline: cannot read replay " + file + ": " + std::strerror(errno);
    return false;
  }
  if (!out.read(in, error)) {
    error = "dustline: " + file + " is not a replay (" + error + ")";
    return false;
  }
  return true;
}

int runScript(Engine& e, ScriptHost& host, const std::string& file, std::ifstream& in) {
  Script s(e, host, std::cout);
  return s.run(file == "-" ? static_cast<std::istream&>(std::cin) : in);
}

// The log file lives beside the save; without it the log still reaches standard error.
void startLog(const std::string& dataDir, bool verbose) {
  setLogVerbose(verbose);
  if (dataDir.empty()) return;
  std::string err;
  if (!openLogFile(dataDir, err)) logLine(err);
}

}  // namespace

namespace {
// Starts the first scene and plays: a replay, a script, or the player (headless: until killed).
int play(Engine& e, ScriptHost& host, int first, const CliOptions& opts, std::ifstream& scriptFile,
         const ReplayFile& replay) {
  if (!opts.replay.empty()) {
    ReplayPlayer player(e, host, replay, std::cout);
    player.restoreSave();
    e.loadSceneNow(first);
    return player.run();
  }
  e.loadSceneNow(first);
#ifdef __EMSCRIPTEN__
  // The page must hand each frame back to the browser: these never return.
  if (!opts.script.empty())
    BrowserMainLoop::script(e, host, opts.script == "-" ? std::cin : scriptFile, std::cout, opts.headless);
  BrowserMainLoop::play(e, host);
#endif
  if (!opts.script.empty()) return runScript(e, host, opts.script, scriptFile);
  // Without a script: a window until it closes, headless until killed, or until a run asks to stop.
  while (!e.quitting() && !host.closed()) host.frame();
  return e.quitStatus();
}
}  // namespace

namespace {
std::function<void(Engine&)>& engineReady() {
  static std::function<void(Engine&)> f;
  return f;
}
}  // namespace

void onEngineReady(std::function<void(Engine&)> f) { engineReady() = std::move(f); }

int runApp(const CliOptions& opts, int startScene) {
  std::ifstream scriptFile;
  std::string scriptError;
  if (!openScript(opts.script, scriptFile, scriptError)) {
    std::cerr << scriptError << "\n";
    return 2;
  }
  FrameTimes times;
  if (!opts.frameTimes.empty() && !times.open(opts.frameTimes, scriptError)) {
    std::cerr << scriptError << "\n";
    return 2;
  }
  std::vector<std::string> tried;
  std::string assets = findAssetDir(tried);
  if (assets.empty()) {
    std::cerr << "dustline: cannot find the game's assets; looked in:\n";
    for (const std::string& t : tried) std::cerr << "  " << t << "\n";
    std::cerr << "set DUSTLINE_ASSETS to the folder that holds scenes/\n";
    return 1;
  }
  if (SDL_Init(0) != 0) {
    std::cerr << "dustline: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }
  ReplayFile replay;
  if (!opts.replay.empty() && !readReplay(opts.replay, replay, scriptError)) {
    std::cerr << scriptError << "\n";
    SDL_Quit();
    return 2;
  }
  TTF_Init();
  IMG_Init(IMG_INIT_PNG);
  EngineConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
  cfg.seed = opts.replay.empty() ? opts.seed : replay.seed;
  cfg.headless = opts.headless;
  PrivateFiles::makeDir(cfg.dataDir);
  // Before anything is opened there, so the lock and the log start private too; told once the log is open.
  // An older game kept its cloud server's database and log here too.
  const int tightened =
      PrivateFiles::tightenOwn(cfg.dataDir, {"prefs.db", "dustline.log", DataDirLock::kFile, OnlineSetup::kTokenFile,
                                             UserCloud::kDb, UserCloud::kLog});
  DataDirLock lock(cfg.dataDir);
  if (!lock.held()) {
    std::cerr << "dustline: " << lock.refusal() << "\n";
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return 1;
  }
  startLog(cfg.dataDir, opts.verbose);
  if (tightened > 0) logLine(PrivateFiles::tightened(cfg.dataDir, tightened));
  // A replay plays on the recorded save, in memory: the player's own save stays as it is.
  const bool replaying = !opts.replay.empty();
  if (replaying) cfg.dataDir.clear();
  int status = 0;
  {
    FullEngine e(cfg);
    // --cloud before the setting; neither starts our own server, --offline none at all.
    const std::string cloud = opts.cloud.empty() ? e.settings().str("cloud_url") : opts.cloud;
    // A replay plays offline: a server's answers come when the network brings them, not at a tick.
    OnlineSetup online(OnlineChoice{opts.offline || replaying, cloud, cfg.dataDir, binaryDir(), ""}, e.services(),
                       e.mainQueue());
    if (engineReady()) engineReady()(e);
    int first = opts.scene >= 0 ? opts.scene : startScene;
    if (replaying) first = replay.scene;
    Recorder recorder;
    std::string err;
    if (!opts.record.empty() && !recorder.open(opts.record, e, first, err)) {
      std::cerr << err << "\n";
      status = 2;
    } else if (opts.headless) {
      setOpenUrlRecorder([](const std::string& url) { logDebug("open address " + url); });
      HeadlessHost host(e);
      host.timeFrames(&times);
      status = play(e, host, first, opts, scriptFile, replay);
    } else {
      WindowHost host(e);
      if (!host.open(opts.windowModeGiven ? std::optional<bool>(opts.fullscreen) : std::nullopt, err)) {
        std::cerr << "dustline: " << err << "\n";
        status = 1;
      } else {
        host.lockInput(replaying);
        host.timeFrames(&times);
        status = play(e, host, first, opts, scriptFile, replay);
      }
    }
  }
  closeLogFile();
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}

}  // namespace dl
