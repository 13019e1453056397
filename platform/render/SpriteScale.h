#pragma once
#include <nlohmann/json.hpp>

namespace dl {

// A sprite's vector definition scaled so that it draws SIZE pixels wide (its height in the same
// ratio): every length scales, angles, counts, seeds and ratios do not. Drawn from the scaled
// definition, a small picture is as sharp as a large one, never resampled.
nlohmann::json scaledSprite(nlohmann::json def, int size);

}  // namespace dl
