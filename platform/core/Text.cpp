/*
 * Fills a label from JSON, keeping the present value of each field the JSON leaves out, and writes
 * its text and colour back out for reports.
 */
#include "platform/core/Text.h"

#include "platform/core/Fields.h"

namespace dl {

void Text::load(const nlohmann::json& j) {
  text = j.value("text", text);
  fontSize = j.value("size", fontSize);
  // A missing or unrecognised name matches no branch, so the current font stays; align works
  // likewise.
  std::string f = j.value("font", std::string());
  if (f == "bold") font = Font::Bold;
  else if (f == "mono") font = Font::Mono;
  else if (f == "serif") font = Font::Serif;
  else if (f == "sans") font = Font::Sans;
  if (j.contains("color")) color = j["color"].get<Color>();
  std::string a = j.value("align", std::string());
  if (a == "left") align = Align::Left;
  else if (a == "right") align = Align::Right;
  else if (a == "center") align = Align::Center;
  if (j.contains("box")) box = j["box"].get<Vec2>();
  shadow = j.value("shadow", shadow);
  order = j.value("order", order);
}

void Text::report(nlohmann::json& j) const {
  j["text"] = text;
  // A colour already in the report wins.
  if (!j.contains("colour")) j["colour"] = {color.r, color.g, color.b, color.a};
}

}  // namespace dl
