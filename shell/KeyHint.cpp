#include "shell/KeyHint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/KeyBindings.h"

namespace {
constexpr float kCapHeight = 22, kMargin = 6, kGap = 3;
// Large panels have a border drawn inside their box: the cap keeps off it.
constexpr float kBorderShare = 0.08f;
constexpr int kCapFont = 14;

struct Rect {
  float x0, y0, x1, y1;
  bool overlaps(const Rect& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
};

Rect around(dl::Vec2 c, dl::Vec2 size) {
  return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
}

size_t glyphs(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A label's extent without its font at hand: capitals of the bold face run under 0.75 em wide.
Rect labelRect(const dl::GameObject& o, const dl::Text& t) {
  const float em = static_cast<float>(t.fontSize);
  dl::Vec2 size = t.box.x > 0 ? t.box : dl::Vec2(0.75f * em * static_cast<float>(glyphs(t.text)), em);
  return around(o.localPos, size);
}

// A picture (not the control's own) already marks that top corner: a lock, for instance. Hidden
// ones count too, so the mark keeps one place whether the item is bought or not.
bool cornerTaken(const dl::GameObject& control, dl::Vec2 half, float side) {
  for (const dl::GameObject* c : control.children()) {
    if (!c->get<dl::Visual>() || c->get<dl::Text>()) continue;
    if (c->localPos.x * side > half.x / 4 && c->localPos.y > half.y / 4) return true;
  }
  return false;
}

// Moves a label that the cap would cover sideways, away from it, when the control has the room;
// false when it has not.
bool makeRoom(dl::GameObject& control, dl::Vec2 half, const Rect& cap, float side) {
  for (dl::GameObject* c : control.children()) {
    auto* t = c->get<dl::Text>();
    if (!t || t->text.empty() || !c->activeSelf()) continue;
    const Rect r = labelRect(*c, *t);
    if (!r.overlaps({cap.x0 - kGap, cap.y0 - kGap, cap.x1 + kGap, cap.y1 + kGap})) continue;
    const float shift = side > 0 ? r.x1 - cap.x0 + kGap : cap.x1 - r.x0 + kGap;
    const float edge = side > 0 ? r.x0 - shift : r.x1 + shift;
    if (std::abs(edge) > half.x - kMargin || t->box.x > 0) return false;
    c->localPos.x -= side * shift;
  }
  return true;
}
}  // namespace

void KeyHint::add(dl::GameObject& control, const std::string& key) {
  dl::Engine& e = dl::Engine::get();
  const dl::Vec2 half = e.areaOf(control) / 2.0f;
  const std::string text = KeyBindings::shown(key);
  const dl::Vec2 size{14 + 9.0f * static_cast<float>(glyphs(text)), kCapHeight};
  const float side = cornerTaken(control, half, 1) && !cornerTaken(control, half, -1) ? -1.0f : 1.0f;
  const float margin = std::max(kMargin, 2 * kBorderShare * std::min(half.x, half.y));
  dl::Vec2 pos{side * (half.x - size.x / 2 - margin), half.y - size.y / 2 - margin};
  // Where the label cannot step aside, the cap rides on the control's top edge, above the label.
  if (!makeRoom(control, half, around(pos, size), side)) pos.y = half.y;
  int order = 0;
  for (dl::Visual* v : control.getAll<dl::Visual>()) order = std::max(order, v->order);
  for (dl::GameObject* c : control.children())
    if (auto* v = c->get<dl::Visual>()) order = std::max(order, v->order);
  dl::GameObject& cap = control.scene()->create("key_hint", &control);
  cap.localPos = pos;
  auto& back = cap.add<dl::Image>();
  back.sprite = "white";
  back.size = size;
  back.color = {0.1f, 0.06f, 0.04f, 0.78f};
  back.raycast = false;
  back.order = order + 1;
  auto& label = cap.add<dl::Text>();
  label.text = text;
  label.fontSize = kCapFont;
  label.font = dl::Text::Font::Bold;
  label.color = {1, 0.95f, 0.84f, 1};
  label.order = order + 2;
}
