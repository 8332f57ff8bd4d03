/*
 * Keeps the current canvas shape and advert strip in function-local statics and works out the
 * content area from them on every call. Nothing derived is stored, so a new shape or strip counts
 * from the next query. SetCanvasShape announces a switch through CanvasSwitch, while
 * SetCanvasStrip raises no event.
 */
#include "platform/canvas_shape.h"

#include <algorithm>

namespace hokm {

namespace {

CanvasShape& Shape() {
  static CanvasShape s = CanvasShape::Portrait;
  return s;
}

CanvasStrip& Strip() {
  static CanvasStrip s;
  return s;
}

}  // namespace

CanvasShape CurrentCanvasShape() {
  return Shape();
}

Vec2 DesignSize() {
  return Shape() == CanvasShape::Landscape ? kLandscapeDesign : kPortraitDesign;
}

CanvasShape CanvasShapeFor(int width, int height) {
  return width > height ? CanvasShape::Landscape : CanvasShape::Portrait;
}

const char* CanvasShapeName(CanvasShape shape) {
  return shape == CanvasShape::Landscape ? "landscape" : "portrait";
}

CanvasEvents& CanvasSwitch() {
  static CanvasEvents e;
  return e;
}

void SetCanvasShape(CanvasShape shape) {
  if (shape == Shape()) return;
  CanvasEvents& e = CanvasSwitch();
  e.changing.Raise();
  Shape() = shape;
  e.relay.Raise();
  e.changed.Raise();
}

void SetCanvasStrip(CanvasStrip strip) {
  strip.top = std::max(strip.top, 0.0f);
  strip.bottom = std::max(strip.bottom, 0.0f);
  Strip() = strip;
}

CanvasStrip GetCanvasStrip() {
  return Strip();
}

// With a height of 1920 and a bottom strip of 192 the scale is 1728 / 1920 = 0.9.
float ContentScale() {
  const float h = DesignHeight();
  // A strip that leaves almost nothing is a fault of its maker; the screens stay usable.
  return std::clamp((h - Strip().top - Strip().bottom) / h, 0.5f, 1.0f);
}

Vec2 ContentCentre() {
  const float s = ContentScale(), h = DesignHeight();
  // Matters once the scale is clamped: a 1500 strip on 1920 gives 0.5, so the bottom is cut to 960
  // and the content still ends at the canvas top.
  const float bottom = std::min(Strip().bottom, h * (1 - s));
  return {DesignWidth() / 2, bottom + h * s / 2};
}

Vec2 DesignToContent(Vec2 p) {
  const float s = ContentScale();
  const Vec2 c = ContentCentre();
  return {c.x + (p.x - DesignWidth() / 2) * s, c.y + (p.y - DesignHeight() / 2) * s};
}

// Inverse of DesignToContent; the scale is at least 0.5, so the division holds.
Vec2 ContentToDesign(Vec2 p) {
  const float s = ContentScale();
  const Vec2 c = ContentCentre();
  return {DesignWidth() / 2 + (p.x - c.x) / s, DesignHeight() / 2 + (p.y - c.y) / s};
}

}  // namespace hokm
