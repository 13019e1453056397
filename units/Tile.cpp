/*
 * Hands a site's frames and taps, and the ring's option taps, to the battlefield, and does nothing
 * without one. Whether a site is bare, offered or has a pad is read from the pad's renderer, not
 * stored.
 */
#include "units/Tile.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "shell/Palette.h"
#include "units/Battlefield.h"
#include "units/Economy.h"
#include "units/SpriteClick.h"

void Tile::describe(dl::Fields& f) { f.val("n", n); }

void Tile::start() {
  const auto& kids = obj().children();
  if (kids.size() >= 2) {
    pad = kids[0]->get<dl::SpriteRenderer>();
    drop = kids[1]->get<dl::ParticleEffect>();
  }
  if (pad && !pad->enabled) pad->sprite = "spots";
}

void Tile::update() {
  ++sec;
  if (field) field->siteFrame(*this, sec);
}

bool Tile::hasPad() const { return pad && pad->enabled && !offered(); }

// Truncation accepts a range of alphas, not one exact float: 0.35 gives 3 and matches, 1.0 gives
// 10 and does not.
bool Tile::offered() const { return pad && pad->enabled && static_cast<int>(pad->color.a * 10) == 3; }

int Tile::ringSide() const {
  const std::string& name = obj().name;
  const auto open = name.find('('), close = name.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return -1;
  try {
    // A name ending in "(104)" gives 1, "(12)" gives -1; stoi throws on empty or non-numeric text,
    // caught below.
    return std::stoi(name.substr(open + 1, close - open - 1)) >= 104 ? 1 : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

void Tile::onTap() {
  if (field) field->siteTapped(*this);
}

void SpriteClick::onTap() {
  if (field) field->ringButton(bid);
}
