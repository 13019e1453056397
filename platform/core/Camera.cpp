/*
 * Reads view size and background, keeping the present value where a key is absent.
 */
#include "platform/core/Camera.h"

#include "platform/core/Fields.h"

namespace dl {

void Camera::load(const nlohmann::json& j) {
  orthographicSize = j.value("size", orthographicSize);
  if (j.contains("background")) background = j["background"].get<Color>();
}

}  // namespace dl
