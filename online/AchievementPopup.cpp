#include "online/AchievementPopup.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Services.h"
#include "shell/GlobalData.h"

namespace {
const float kFade = 0.3f;
// Above the screens' own panels and toasts, below the save's notices.
const int kOrder = 85;

dl::GameObject& part(dl::Scene& scene, const char* name, dl::GameObject& parent, dl::Vec2 pos) {
  dl::GameObject& o = scene.create(name, &parent);
  o.ui = true;
  o.localPos = pos;
  return o;
}

dl::Image& image(dl::GameObject& o, const char* sprite, dl::Vec2 size, int order) {
  dl::Image& i = o.add<dl::Image>();
  i.sprite = sprite;
  i.size = size;
  i.raycast = false;  // never takes a tap meant for the screen beneath
  i.order = order;
  return i;
}

dl::Text& label(dl::GameObject& o, int size, dl::Color color, dl::Text::Font font) {
  dl::Text& t = o.add<dl::Text>();
  t.fontSize = size;
  t.color = color;
  t.font = font;
  t.shadow = true;
  t.box = {440, 0};
  t.order = kOrder + 2;
  return t;
}

}  // namespace

void AchievementPopup::install(dl::Engine& e) {
  e.addFrameHook([&e, placed = false]() mutable {
    if (placed) return;
    placed = true;
    dl::Scene& scene = e.scene();
    dl::GameObject& root = scene.create("achievement_popup");
    root.ui = true;
    root.localPos = {0, 250};  // under the screens' titles, clear of the battle's top bar
    root.setActive(false);
    image(part(scene, "achievement_popup_back", root, {0, 0}), "ach_popup", {560, 100}, kOrder);
    image(part(scene, "achievement_popup_medal", root, {-218, 0}), "mn_medal", {76, 76}, kOrder + 1);
    dl::Text& head =
        label(part(scene, "achievement_popup_head", root, {42, 20}), 16, {1, 0.85f, 0.45f, 1}, dl::Text::Font::Bold);
    head.text = "ACHIEVEMENT UNLOCKED";
    dl::Text& name =
        label(part(scene, "achievement_popup_name", root, {42, -12}), 26, {1, 0.95f, 0.85f, 1}, dl::Text::Font::Bold);
    dl::GameObject& keeper = scene.create("achievement_popup_keeper");
    AchievementPopup& popup = keeper.add<AchievementPopup>();
    popup.name = &name;
    e.dontDestroyOnLoad(&root);
    e.dontDestroyOnLoad(&keeper);
  });
}

// The keeper stays active while the popup itself comes and goes.
void AchievementPopup::update() {
  if (showing || !name) return;
  auto& games = ctx().services().games;
  dl::Unlock unlock;
  if (!games || !games->takeUnlock(unlock)) return;
  name->text = unlock.title;
  // The longest names still fit on the one line the popup has for them.
  name->fontSize = unlock.title.size() > 22 ? 20 : 26;
  showing = true;
  startRoutine(play());
}

dl::Routine AchievementPopup::play() {
  dl::GameObject* root = name->obj().parent();
  if (ctx().shared().achievement) ctx().shared().achievement->play();
  root->setActive(true);
  const float total = kFade + kSeconds + kFade;
  // A clock summing frame times, not a count of fixed steps.
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
  for (float t = 0; t < total; t += dl::Engine::get().deltaTime()) {
    root->alpha = t < kFade ? t / kFade : t > kFade + kSeconds ? (total - t) / kFade : 1.0f;
    co_await dl::frames(1);
  }
  root->setActive(false);
  showing = false;
}
