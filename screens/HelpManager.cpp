#include "screens/HelpManager.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/ScrollView.h"
#include "screens/TabLook.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/KeyBindings.h"
#include "shell/SID.h"

void HelpManager::describe(dl::Fields& f) {
  f.ref("imgs", imgs);
  f.ref("panels", panels);
  f.ref("keys", keys);
  f.ref("pager", pager);
}

// The page shows the keys in force, so a key changed in the settings reads right here; the guns'
// lines and the pad's price are the catalogue's.
void HelpManager::start() {
  showPrices();
  for (dl::Text* t : keys) {
    if (!t) continue;
    for (const KeyAction& a : KeyBindings::actions()) {
      const std::string mark = "{" + a.id + "}";
      for (size_t at; (at = t->text.find(mark)) != std::string::npos;)
        t->text.replace(at, mark.size(), KeyBindings::shown(KeyBindings::keyFor(a.id)));
    }
  }
}

void HelpManager::showPrices() {
  const Catalogue& c = ctx().catalogue();
  auto text = [this](const std::string& name) -> dl::Text* {
    dl::GameObject* o = scene().find(name, false);
    return o ? o->get<dl::Text>() : nullptr;
  };
  for (size_t i = 0; i < c.guns().size(); ++i) {
    const Catalogue::Gun& g = c.guns()[i];
    if (dl::Text* t = text("guns_name" + std::to_string(i)))
      t->text = g.key + "  ·  " + g.role + "  ·  " + c.battleLabel(g.key);
    if (dl::GameObject* o = scene().find("guns_pic" + std::to_string(i), false))
      if (auto* img = o->get<dl::Image>()) img->sprite = g.picture;
  }
  if (dl::Text* t = text("items_name0")) t->text = "EXTRA PADS  ·  " + c.battleLabel(GlobalData::GUNPAD) + " each";
}

// The tab follows the pager, whether a drag or a tab moved it.
void HelpManager::update() {
  if (pager && pager->page() != lit_) light(static_cast<size_t>(pager->page()));
}

void HelpManager::light(size_t page) {
  lit_ = static_cast<int>(page);
  for (dl::Image* t : imgs) paintTab(t, false);
  if (page < imgs.size()) paintTab(imgs[page], true);
}

// With the pager the pages all stay shown side by side, and a tab glides the pager to its page;
// a scene without one shows the tab's page alone.
void HelpManager::clickItem(int x) {
  // A tab without a page is a slip of the scene data; the page shown stays.
  if (x < 0 || static_cast<size_t>(x) >= panels.size()) return;
  if (ctx().shared().tick) ctx().shared().tick->play();
  const size_t i = static_cast<size_t>(x);
  light(i);
  if (pager) {
    pager->showPage(x);
    return;
  }
  for (dl::GameObject* p : panels)
    if (p) p->setActive(false);
  if (panels[i]) panels[i]->setActive(true);
}

void HelpManager::goHome() { dl::Engine::get().loadScene(SID::MenuStatic); }

void HelpManager::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<HelpManager>();
  ops.op<HelpManager>("clickItem", &HelpManager::clickItem);
  ops.op<HelpManager>("goHome", &HelpManager::goHome);
}
