#include "platform/render/SpriteScale.h"

#include <cmath>
#include <initializer_list>

namespace dl {

namespace {

using nlohmann::json;

void scaleNumbers(json& v, float k) {
  if (v.is_number()) v = v.get<float>() * k;
  else if (v.is_array())
    for (json& e : v) scaleNumbers(e, k);  // strings such as "corner" stay as they are
}

void scaleKeys(json& obj, float k, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (obj.contains(key)) scaleNumbers(obj[key], k);
}

// Gradient ends and centres are points; a plain colour has nothing to scale.
void scalePaint(json& paint, float k) {
  if (paint.is_object()) scaleKeys(paint, k, {"center", "radius", "from", "to"});
}

// An arc's "from" and "to" are angles, a gradient's are points.
void scaleLayer(json& layer, float k) {
  scaleKeys(layer, k,
            {"rect", "roundrect", "circle", "ellipse", "polygon", "polyline", "line", "ring", "arc", "star", "dots",
             "radius", "width", "blur", "origin", "offset"});
  if (layer.contains("fill")) scalePaint(layer["fill"], k);
  if (layer.contains("stroke")) {
    json& stroke = layer["stroke"];
    scaleKeys(stroke, k, {"width"});
    if (stroke.contains("fill")) scalePaint(stroke["fill"], k);
  }
  if (layer.contains("shadow")) scaleKeys(layer["shadow"], k, {"offset", "blur"});
  if (layer.contains("grain")) {
    json& grain = layer["grain"];
    if (grain.is_object()) scaleKeys(grain, k, {"size"});
    else
      for (json& g : grain) scaleKeys(g, k, {"size"});
  }
}

}  // namespace

json scaledSprite(json def, int size) {
  float k = float(size) / def["size"][0].get<float>();
  def["size"] = {size, int(std::lround(def["size"][1].get<float>() * k))};
  for (json& layer : def["layers"]) scaleLayer(layer, k);
  return def;
}

}  // namespace dl
