/*
 * Reads the fields that sprites and images share from scene JSON, reports them back and works out
 * the size to draw at. Keys that are absent leave the present value, so loading twice layers the
 * second over the first.
 */
#include "platform/core/Visual.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace dl {

void Visual::load(const nlohmann::json& j) {
  sprite = j.value("sprite", sprite);
  // Read after "sprite", so "name" wins when both are given.
  if (j.contains("name")) sprite = j["name"].get<std::string>();
  if (j.contains("size")) size = j["size"].get<Vec2>();
  if (j.contains("color")) color = j["color"].get<Color>();
  order = j.value("order", order);
  flipX = j.value("flipX", flipX);
  if (j.contains("pivot")) pivot = j["pivot"].get<Vec2>();
  enabled = j.value("enabled", enabled);
}

void Visual::report(nlohmann::json& j) const {
  j["sprite"] = sprite;
  j["enabled"] = enabled;
  j["colour"] = {color.r, color.g, color.b, color.a};
}

Vec2 Visual::drawSize() const {
  // One non-zero side is enough to count as a set size: (5, 0) is returned as it stands.
  if (size.x != 0 || size.y != 0) return size;
  Vec2 px = Engine::get().spriteSize(sprite);
  return obj().ui ? px : px / Engine::kPixelsPerUnit;
}

void SpriteRenderer::load(const nlohmann::json& j) {
  Visual::load(j);
  pick = j.value("pick", pick);
}

void Image::load(const nlohmann::json& j) {
  Visual::load(j);
  fillAmount = j.value("fill", fillAmount);
  std::string m = j.value("fillMethod", std::string());
  // An absent or unknown method keeps the current one.
  if (m == "vertical") fillMethod = Fill::Vertical;
  else if (m == "radial") fillMethod = Fill::Radial;
  else if (m == "horizontal") fillMethod = Fill::Horizontal;
  raycast = j.value("raycast", raycast);
}

void Image::report(nlohmann::json& j) const {
  Visual::report(j);
  j["fill"] = fillAmount;
}

}  // namespace dl
