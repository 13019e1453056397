#include "screens/TabLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"

namespace {
constexpr dl::Color kTabIdle{0, 0.44f, 1, 1};
constexpr dl::Color kTabChosen{1, 1, 1, 1};
constexpr dl::Color kInkChosen{0.114f, 0.165f, 0.227f, 1};
constexpr dl::Color kInkIdle{1, 1, 1, 1};
}  // namespace

void paintTab(dl::Image* tab, bool chosen) {
  if (!tab) return;
  tab->color = chosen ? kTabChosen : kTabIdle;
  for (dl::GameObject* c : tab->obj().children()) {
    if (auto* label = c->get<dl::Text>()) {
      label->color = chosen ? kInkChosen : kInkIdle;
      label->shadow = !chosen;
    }
    // The marker under the chosen tab's label: it stands out by more than its colour.
    if (c->name.ends_with("_mark")) c->setActive(chosen);
  }
}
