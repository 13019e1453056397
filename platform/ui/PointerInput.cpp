#include "platform/ui/PointerInput.h"

#include <utility>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollDrag.h"
#include "platform/ui/Slider.h"

namespace dl {

namespace {
// A world tap goes to the behaviours of the picked sprite's object, or of the nearest object above
// it that has any (a pad's sprite is a child of its site).
GameObject* tapOwner(GameObject* hit) {
  while (hit && hit->behaviours().empty()) hit = hit->parent();
  return hit;
}

void setHeld(GameObject* o, bool on) {
  if (auto* b = o ? o->get<Button>() : nullptr) b->held = on;
}
}  // namespace

PointerInput::PointerInput(Engine& e) : e_(e), scroll_(std::make_unique<ScrollDrag>()) {}

PointerInput::~PointerInput() = default;

void PointerInput::reset() {
  dragging_ = {};
  held_ = worldHeld_ = {};
}

void PointerInput::down(Vec2 screen) {
  Engine::InputEntry entry(e_, InputEvent::Kind::Down, screen);
  at_ = screen;
  hovering_ = false;
  setHeld(held_.get(), false);
  held_ = worldHeld_ = {};
  scroll_->press(e_, screen);
  GameObject* hit = e_.tapTarget(screen);
  if (!hit) return;
  if (!hit->ui) {
    if (GameObject* owner = tapOwner(hit)) worldHeld_ = owner->handle();
    return;
  }
  if (auto* btn = hit->get<Button>()) {
    if (!btn->interactable) return;
    held_ = hit->handle();
    btn->held = true;
    return;
  }
  if (auto* s = hit->get<Slider>(); s && s->interactable) {
    dragging_ = s;
    e_.pointerMove(screen);
  }
}

GameObject* PointerInput::heldControl() const {
  GameObject* o = held_.get();
  auto* b = o ? o->get<Button>() : nullptr;
  return b && b->held ? o : nullptr;
}

void PointerInput::release(GameObject& control) {
  auto* btn = control.get<Button>();
  if (!btn->sound.empty())
    if (auto* a = control.get<AudioPlayer>()) a->play();
  auto bindings = btn->bindings;  // an operation may switch or rebuild the scene's controls
  for (auto& b : bindings) e_.dispatch(b);
}

void PointerInput::up(Vec2 screen) {
  Engine::InputEntry entry(e_, InputEvent::Kind::Up, screen);
  at_ = screen;
  if (!dragging_.get() && scroll_->release(e_, screen)) {
    setHeld(held_.get(), false);
    held_ = worldHeld_ = {};
    return;
  }
  dragging_ = {};
  GameObject* held = std::exchange(held_, {}).get();
  GameObject* world = std::exchange(worldHeld_, {}).get();
  if (held) {
    setHeld(held, false);
    auto* btn = held->get<Button>();
    if (btn && btn->interactable && held->activeInHierarchy() && e_.tapTarget(screen) == held) release(*held);
    return;
  }
  GameObject* hit = world ? e_.tapTarget(screen) : nullptr;
  if (!hit || hit->ui || tapOwner(hit) != world) return;
  for (auto* b : world->behaviours())
    if (b->enabled) b->onTap();
}

GameObject* PointerInput::pointedWorld() const {
  GameObject* held = worldHeld_.get();
  if (!held && (!hovering_ || held_.get() || dragging_.get())) return nullptr;
  GameObject* hit = e_.tapTarget(at_);
  if (!hit || hit->ui) return nullptr;
  GameObject* owner = tapOwner(hit);
  return !held || owner == held ? owner : nullptr;
}

void PointerInput::move(Vec2 screen) {
  // A move matters only to a held control, a slider or a press a scroll view may take, so only
  // then is it recorded; a preview over a world object follows the others.
  at_ = screen;
  if (!held_.get() && !dragging_.get() && !scroll_->pressed()) {
    hovering_ = !worldHeld_.get();
    return;
  }
  Engine::InputEntry entry(e_, InputEvent::Kind::Move, screen);
  if (!dragging_.get() && scroll_->move(e_, screen)) {
    setHeld(held_.get(), false);
    held_ = worldHeld_ = {};
    return;
  }
  if (GameObject* held = held_.get()) setHeld(held, e_.tapTarget(screen) == held);
  Slider* s = dragging_.get();
  if (!s) return;
  GameObject& o = s->obj();
  if (!o.activeInHierarchy()) {
    dragging_ = {};
    return;
  }
  Vec2 p = {screen.x - Engine::kWidth / 2.0f, Engine::kHeight / 2.0f - screen.y};
  e_.setSliderValue(*s, s->valueAt(o.toLocal(p).x));
}

}  // namespace dl
