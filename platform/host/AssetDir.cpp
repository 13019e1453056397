#include "platform/host/AssetDir.h"

#include <SDL2/SDL.h>

#include <filesystem>

#ifndef DUSTLINE_INSTALLED_ASSETS
#define DUSTLINE_INSTALLED_ASSETS "../share/dustline"
#endif

namespace dl {

namespace fs = std::filesystem;

namespace {

bool holdsScenes(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec);
}

fs::path programDir() {
  char* p = SDL_GetBasePath();
  fs::path out = p ? fs::path(p) : fs::path();
  SDL_free(p);
  return out;
}

// A build folder's program keeps working without an install; an installed one never reaches back
// into a source tree that may have moved on since.
bool inBuildDir(const fs::path& program) {
#ifdef DUSTLINE_BUILD_DIR
  std::error_code ec;
  return !program.empty() && fs::equivalent(program, DUSTLINE_BUILD_DIR, ec);
#else
  (void)program;
  return false;
#endif
}

}  // namespace

std::string findAssetDir(std::vector<std::string>& tried) {
  tried.clear();
  if (const char* env = SDL_getenv("DUSTLINE_ASSETS")) {
    tried.push_back(std::string(env) + " (DUSTLINE_ASSETS)");
    return holdsScenes(env) ? env : "";
  }
  fs::path program = programDir();
  if (!program.empty()) {
    fs::path installed = (program / DUSTLINE_INSTALLED_ASSETS).lexically_normal();
    if (holdsScenes(installed)) return installed.string();
    tried.push_back(installed.string());
  }
#ifdef DUSTLINE_SOURCE_ASSETS
  if (inBuildDir(program)) {
    if (holdsScenes(DUSTLINE_SOURCE_ASSETS)) return DUSTLINE_SOURCE_ASSETS;
    tried.push_back(DUSTLINE_SOURCE_ASSETS);
  }
#endif
  return "";
}

}  // namespace dl
