#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// What sprites and images share: a named sprite drawn centred on the object at a size, tinted.
class Visual : public Component {
 public:
  std::string sprite;
  Vec2 size;  // local units (pixels on the canvas, world units elsewhere); zero means the sprite's own
  Color color;
  int order = 0;  // draw order among siblings of the same space; higher draws later
  bool flipX = false;
  Vec2 pivot{0.5f, 0.5f};
  bool enabled = true;  // a disabled visual is neither drawn nor picked  // the point of the sprite that sits on the
                        // object, (0,0) bottom left

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;
  // Size in local units, falling back to the sprite's own size.
  Vec2 drawSize() const;
  bool drawn(int& o) const override {
    o = order;
    return enabled;
  }
};

class SpriteRenderer : public Visual {
 public:
  static constexpr const char* kKind = "SpriteRenderer";
  bool pick = false;  // taps on it reach the object's behaviours, drawn or not
  std::string kind() const override { return kKind; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<SpriteRenderer>(*this); }
  bool assign(const Component& src) override { return assignAs<SpriteRenderer>(*this, src); }
  void load(const nlohmann::json& j) override;
};

class Image : public Visual {
 public:
  static constexpr const char* kKind = "Image";
  enum class Fill { Horizontal, Vertical, Radial };
  float fillAmount = 1;
  Fill fillMethod = Fill::Horizontal;
  bool raycast = true;  // stops taps from reaching what lies beneath
  std::string kind() const override { return kKind; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }
  bool assign(const Component& src) override { return assignAs<Image>(*this, src); }
  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;
};

}  // namespace dl
