/*
 * Switches signal colours and the health bar's sprite between two palettes, following the saved
 * setting at each call. apply() goes over a scene's objects and templates and recognises what to
 * change by its present colour or sprite, so objects need no marking. The remaining functions give
 * the current choice to code that sets a colour itself.
 */
#include "shell/Palette.h"

#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/PlayerRecord.h"

namespace {
struct Pair {
  dl::Color standard, colourBlind;
};
// Go against stop: green against red, or blue against orange (the Okabe-Ito pair).
constexpr Pair kSignedOut{{0, 0.67f, 0.23f, 1}, {0, 0.447f, 0.698f, 1}};
constexpr Pair kSignedIn{{0.86f, 0, 0, 1}, {0.902f, 0.624f, 0, 1}};
constexpr Pair kRefusal{{1, 0.694f, 0.6f, 1}, {1, 0.706f, 0.235f, 1}};
constexpr Pair kColours[] = {kSignedOut, kSignedIn, kRefusal};

constexpr const char* kHealthFill[] = {"hb_fill", "hb_fill_cb"};

constexpr dl::Color kWhite{1, 1, 1, 1};
constexpr dl::Color kOfferedTint{0.55f, 0.78f, 1, 1};
constexpr dl::Color kFreeTint{1, 0.8f, 0.4f, 1};

dl::Color pick(const Pair& p) { return Palette::current() == Palette::ColourBlind ? p.colourBlind : p.standard; }

// Alpha is left out, so a faded signal colour still matches. Pairs must stay more than this
// tolerance apart, as the first match wins.
bool sameHue(const dl::Color& a, const dl::Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// A signal colour of either palette becomes the current palette's; its alpha stays.
void recolour(dl::Color& c) {
  // Matching both palettes lets a scene be switched back and makes a repeated pass harmless. Under
  // the standard palette, orange (0.902, 0.624, 0) at alpha 0.5 becomes red (0.86, 0, 0) at alpha
  // 0.5.
  for (const Pair& p : kColours)
    if (sameHue(c, p.standard) || sameHue(c, p.colourBlind)) {
      const dl::Color to = pick(p);
      c = {to.r, to.g, to.b, c.a};
      return;
    }
}

void retouch(dl::GameObject& o) {
  const std::string fill = Palette::healthFillSprite();
  for (auto* v : o.getAll<dl::Visual>()) {
    if (v->sprite == kHealthFill[0] || v->sprite == kHealthFill[1]) v->sprite = fill;
    recolour(v->color);
  }
  if (auto* t = o.get<dl::Text>()) recolour(t->color);
}

// Visits the object first, then everything below it at any depth.
void walk(dl::GameObject& o, const std::function<void(dl::GameObject&)>& fn) {
  fn(o);
  for (dl::GameObject* c : o.children()) walk(*c, fn);
}
}  // namespace

// Any saved value other than ColourBlind counts as Standard.
Palette::Id Palette::current() { return PlayerRecord::Settings::palette() == ColourBlind ? ColourBlind : Standard; }

dl::Color Palette::signInButton(bool signedIn) { return pick(signedIn ? kSignedIn : kSignedOut); }

dl::Color Palette::refusalText() { return pick(kRefusal); }

std::string Palette::healthFillSprite() { return kHealthFill[current() == ColourBlind ? 1 : 0]; }

dl::Color Palette::padTint(bool offered, bool freeForPick) {
  if (current() == Standard) return kWhite;
  // An offered pad keeps its blue tint even when it is also free for the pick.
  return offered ? kOfferedTint : freeForPick ? kFreeTint : kWhite;
}

void Palette::apply(dl::Scene& scene) {
  scene.each(retouch, false);
  // Templates are retouched too, so they do not keep the other palette's colours.
  walk(scene.templates(), retouch);
}
