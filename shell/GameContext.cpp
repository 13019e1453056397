/*
 * Builds the catalogue on first request and finds the running engine's context.
 */
#include "shell/GameContext.h"

#include "shell/Catalogue.h"

GameContext::GameContext(dl::Engine& engine) : engine_(engine) {}

// Defined here because unique_ptr needs the complete Catalogue type to delete it.
GameContext::~GameContext() = default;

const Catalogue& GameContext::catalogue() {
  // An empty catalogue from a failed load is kept too, so the file is not tried again.
  if (!catalogue_)
    catalogue_ = std::make_unique<Catalogue>(Catalogue::load(engine_.config().assetsDir + "/catalogue.json"));
  return *catalogue_;
}

bool GameContext::authentic() const {
  auto& games = services().games;
  return games && games->isAuthenticated();
}

GameContext& ctx() { return GameContext::of(dl::Engine::get()); }
