#include "platform/App.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <fstream>
#include <iostream>

#include "platform/Browser.h"
#include "platform/Engine.h"
#include "platform/HeadlessHost.h"
#include "platform/Log.h"
#include "platform/WindowHost.h"

#ifndef DUSTLINE_ASSETS
#define DUSTLINE_ASSETS "assets"
#endif

namespace dl {

namespace {

std::string assetsDir() {
  if (const char* env = SDL_getenv("DUSTLINE_ASSETS")) return env;
  return DUSTLINE_ASSETS;
}

std::string defaultDataDir() {
  char* p = SDL_GetPrefPath("Dustline", "dustline");
  std::string out = p ? p : "";
  SDL_free(p);
  return out;
}

int runScript(Engine& e, ScriptHost& host, const std::string& file) {
  Script s(e, host, std::cout);
  if (file == "-") return s.run(std::cin);
  std::ifstream in(file);
  if (!in) {
    std::cerr << "dustline: cannot read script " << file << "\n";
    return 2;
  }
  return s.run(in);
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
  int status = 0;
  {
    Engine e(cfg);
    if (engineReady()) engineReady()(e);
    int first = opts.scene >= 0 ? opts.scene : startScene;
    if (opts.headless) {
      setOpenUrlRecorder([](const std::string& url) { logLine("open address " + url); });
      HeadlessHost host(e);
      e.loadSceneNow(first);
      if (!opts.script.empty()) status = runScript(e, host, opts.script);
      else
        for (;;) host.frame();  // headless without a script runs until killed, like a server
    } else {
      WindowHost host(e);
      std::string err;
      if (!host.open(opts.fullscreen, err)) {
        std::cerr << "dustline: " << err << "\n";
        status = 1;
      } else {
        e.loadSceneNow(first);
        if (!opts.script.empty()) status = runScript(e, host, opts.script);
        else host.loop();
      }
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}

}  // namespace dl
