#pragma once
// The design canvas the screens are laid out on: portrait (1080 x 1920 units) or landscape
// (1920 x 1080). The window's backend picks the shape from the window's (wider than tall:
// landscape) and may switch it at any time; nothing else reads the window. A switch re-lays the
// scene files in place from their landscape or portrait variants (platform/scene_file.h), and
// whoever keeps places worked out from the layout listens and works them out again.
#include "platform/event.h"
#include "platform/math.h"

namespace hokm {

enum class CanvasShape { Portrait, Landscape };

inline constexpr Vec2 kPortraitDesign{1080, 1920};
inline constexpr Vec2 kLandscapeDesign{1920, 1080};

CanvasShape CurrentCanvasShape();
inline bool IsLandscape() {
  return CurrentCanvasShape() == CanvasShape::Landscape;
}
// The canvas's size in units.
Vec2 DesignSize();
inline float DesignWidth() {
  return DesignSize().x;
}
inline float DesignHeight() {
  return DesignSize().y;
}
// The shape for a window of w x h pixels.
CanvasShape CanvasShapeFor(int width, int height);
const char* CanvasShapeName(CanvasShape shape);

// A switch, in order: `changing` while the old layout stands (keep what must be carried over),
// then the new size, `relay` (the scene files' new layout; the scene registry listens), then
// `changed`. Setting the shape it already has does nothing.
struct CanvasEvents {
  Event<> changing;
  Event<> relay;
  Event<> changed;
};
CanvasEvents& CanvasSwitch();
void SetCanvasShape(CanvasShape shape);

// The strip along the top or bottom edge that an advert holds, in canvas units. The screens and
// the world are shrunk evenly into the rest of the canvas (the content area), centred, so that
// nothing of them lies under the strip; the content area keeps the full width by laying a
// screen out a little wider than the design. A canvas marked to stand over the strip keeps the
// whole design area.
struct CanvasStrip {
  float top = 0, bottom = 0;
  friend bool operator==(const CanvasStrip&, const CanvasStrip&) = default;
};
void SetCanvasStrip(CanvasStrip strip);
CanvasStrip GetCanvasStrip();
// The content area's scale (1 without a strip) and its centre, in canvas units.
float ContentScale();
Vec2 ContentCentre();
// A point of the unshrunk design area to where it shows in the content area, and back.
Vec2 DesignToContent(Vec2 p);
Vec2 ContentToDesign(Vec2 p);

}  // namespace hokm
