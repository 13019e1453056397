#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Text.h"

// Kept for the scenes that carry it: it only finds its own label.
class FontFix : public dl::BehaviourOf<FontFix> {
 public:
  static constexpr const char* kKind = "FontFix";
  dl::Text* label = nullptr;
  void start() override { label = obj().get<dl::Text>(); }
};
