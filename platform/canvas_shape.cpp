/*
 * Holds the current canvas shape, portrait at first, from which the design size is worked out on
 * each call, and raises the switch events around a change.
 */
#include "platform/canvas_shape.h"

namespace hokm {

namespace {

CanvasShape& Shape() {
  static CanvasShape s = CanvasShape::Portrait;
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
  // A square window counts as portrait.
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
  // Listeners to `changing` must still read the old size, the later ones the new.
  Shape() = shape;
  e.relay.Raise();
  e.changed.Raise();
}

}  // namespace hokm
