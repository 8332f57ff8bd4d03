#pragma once
// Colours as four floats in [0, 1]; scene files write them as "#RRGGBB", "#RRGGBBAA" or an array.
#include <string>

namespace hokm {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color x, Color y) = default;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
};

// Parses "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) when malformed.
bool ParseHexColor(const std::string& text, Color& out);

}  // namespace hokm
