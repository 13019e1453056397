#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// A text label drawn with the DejaVu fonts; wraps inside its box when it has a width.
class Text : public ComponentOf<Text> {
 public:
  static constexpr const char* kKind = "Text";
  enum class Align { Left, Center, Right };
  enum class Font { Sans, Bold, Mono, Serif };
  std::string text;
  int fontSize = 24;
  Font font = Font::Sans;
  Color color;
  Align align = Align::Center;
  Vec2 box;  // zero width: one line, unwrapped
  bool shadow = false;
  int order = 0;

  void load(const nlohmann::json& j) override;
  bool drawn(int& o) const override {
    o = order;
    return true;
  }
  void report(nlohmann::json& j) const override;
};

}  // namespace dl
