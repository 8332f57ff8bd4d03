#pragma once
// The colours of the screens drawn in code (the rules, a hand's review, the statistics), so that
// they read as one.
#include "platform/ui/color.h"

namespace hokm::screen_colors {

inline constexpr Color kGold{0.95f, 0.76f, 0.19f, 1};
inline constexpr Color kInk{1, 1, 1, 1};
inline constexpr Color kSoft{0.8f, 0.9f, 0.84f, 1};
inline constexpr Color kBar{0.04f, 0.1f, 0.07f, 1};
inline constexpr Color kButton{0.2f, 0.45f, 0.7f, 1};

}  // namespace hokm::screen_colors
