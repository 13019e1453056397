/*
 * Takes the program from its options to its exit status. runApp() checks the script, starts SDL,
 * claims the data directory, opens the log, and only then builds the engine, the online services
 * and a host, windowed or headless. The host runs a script or plain frames until the end. Shutdown
 * goes the other way round, with the engine gone before the log closes and SDL stops. An unusable
 * script path gives status 2, a failed start 1, and a script supplies its own status.
 */
#include "platform/App.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/Browser.h"
#include "platform/DataDirLock.h"
#include "platform/Engine.h"
#include "platform/HeadlessHost.h"
#include "platform/Log.h"
#include "platform/OnlineSetup.h"
#include "platform/Settings.h"
#include "platform/WindowHost.h"

#ifndef DUSTLINE_ASSETS
#define DUSTLINE_ASSETS "assets"
#endif

namespace dl {

namespace {

std::string assetsDir() {
  // The environment variable wins over the path built into the program.
  if (const char* env = SDL_getenv("DUSTLINE_ASSETS")) return env;
  return DUSTLINE_ASSETS;
}

std::string defaultDataDir() {
  // SDL allocates the path, so it is copied and then freed. When SDL has none the result is empty,
  // and the game runs without a data directory.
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
  // No script and "-" both leave the stream unopened; runScript() reads standard input for "-".
  if (file.empty() || file == "-") return true;
  std::error_code ec;
  // Tested apart because on some systems opening a directory succeeds and only the reads fail.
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

int runScript(Engine& e, ScriptHost& host, const std::string& file, std::ifstream& in) {
  Script s(e, host, std::cout);
  return s.run(file == "-" ? static_cast<std::istream&>(std::cin) : in);
}

// The log file lives beside the save; without it the log still reaches standard error.
void startLog(const std::string& dataDir, bool verbose) {
  setLogVerbose(verbose);
  if (dataDir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::string err;
  if (!openLogFile(dataDir, err)) logLine(err);
}

}  // namespace

namespace {
// A function-local static exists from its first use, so onEngineReady() may be called during
// another file's static initialisation. It holds one function, and a later call replaces it.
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
  // Zero starts no subsystem; this only readies the library.
  if (SDL_Init(0) != 0) {
    std::cerr << "dustline: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }
  TTF_Init();
  IMG_Init(IMG_INIT_PNG);
  EngineConfig cfg;
  cfg.assetsDir = assetsDir();
  cfg.dataDir = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
  cfg.seed = opts.seed;
  cfg.headless = opts.headless;
  std::error_code ec;
  // The directory has to exist before the lock, whose file lies in it.
  if (!cfg.dataDir.empty()) std::filesystem::create_directories(cfg.dataDir, ec);
  DataDirLock lock(cfg.dataDir);
  if (!lock.held()) {
    std::cerr << "dustline: another game is using the data directory " << cfg.dataDir << "\n";
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return 1;
  }
  // Opened after the lock is held, so a refused second game does not open the log of the first.
  startLog(cfg.dataDir, opts.verbose);
  int status = 0;
  {
    // This inner scope ends the host, then online, then the engine, all before closeLogFile() and
    // SDL_Quit() below. online is given the engine's main queue, so it must be declared after the
    // engine. The lock sits outside the scope and outlasts them.
    Engine e(cfg);
    // --cloud before the setting; neither starts our own server, --offline none at all.
    const std::string cloud = opts.cloud.empty() ? e.settings().str("cloud_url") : opts.cloud;
    OnlineSetup online(OnlineChoice{opts.offline, cloud, cfg.dataDir, binaryDir()}, e.mainQueue());
    // Runs before any scene is loaded, so what it sets up is there when the first scene's
    // behaviours awake.
    if (engineReady()) engineReady()(e);
    // A negative scene option means none was given.
    int first = opts.scene >= 0 ? opts.scene : startScene;
    if (opts.headless) {
      setOpenUrlRecorder([](const std::string& url) { logDebug("open address " + url); });
      HeadlessHost host(e);
      e.loadSceneNow(first);
      if (!opts.script.empty()) status = runScript(e, host, opts.script, scriptFile);
      else
        // Headless without a script runs until killed, like a server, or until a run asks to stop.
        while (!e.quitting()) host.frame();
    } else {
      WindowHost host(e);
      std::string err;
      // An empty optional tells the host that the command line named no window mode, which differs
      // from asking for a window.
      if (!host.open(opts.windowModeGiven ? std::optional<bool>(opts.fullscreen) : std::nullopt, err)) {
        std::cerr << "dustline: " << err << "\n";
        status = 1;
      } else {
        e.loadSceneNow(first);
        if (!opts.script.empty()) status = runScript(e, host, opts.script, scriptFile);
        else host.loop();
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
