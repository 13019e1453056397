#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// The world view: half the visible height in world units, centred on the camera's object.
class Camera : public ComponentOf<Camera> {
 public:
  static constexpr const char* kKind = "Camera";
  float orthographicSize = 3.6f;
  Color background{0.08f, 0.06f, 0.05f, 1};

  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override { j["orthographicSize"] = orthographicSize; }
};

}  // namespace dl
