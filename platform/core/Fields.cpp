/*
 * Converts vectors and colours to and from JSON, which lets Fields::val pass them to a visitor as
 * data.
 */
#include "platform/core/Fields.h"

#include <cstdlib>

namespace dl {

void to_json(nlohmann::json& j, const Vec2& v) { j = {v.x, v.y}; }

void from_json(const nlohmann::json& j, Vec2& v) {
  // One number fills both axes, so 2 reads as {2, 2}.
  if (j.is_number()) {
    v = {j.get<float>(), j.get<float>()};
    return;
  }
  v = {j.at(0).get<float>(), j.at(1).get<float>()};
}

void to_json(nlohmann::json& j, const Color& c) { j = {c.r, c.g, c.b, c.a}; }

// Colours are written "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    auto byte = [&](size_t i) { return std::strtol(s.substr(i, 2).c_str(), nullptr, 16) / 255.0f; };
    c = {1, 1, 1, 1};
    // Fewer than six digits leave opaque white; "#ff8000" gives r 255/255 = 1, g 128/255 = about
    // 0.5, b 0.
    if (s.size() >= 6) c = {byte(0), byte(2), byte(4), 1};
    if (s.size() >= 8) c.a = byte(6);
    return;
  }
  c = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

}  // namespace dl
