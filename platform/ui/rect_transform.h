#pragma once
// Screen layout like a phone UI canvas: every widget node has a RectTransform that places a
// rectangle inside its parent's by anchors (fractions of the parent), a pivot (the fraction of
// its own rectangle that sits at the anchored position) and a size. The canvas is a fixed design
// area of DesignWidth() x DesignHeight() units (platform/canvas_shape.h), y up, origin at the
// bottom left; the window shows it scaled and letterboxed, so layout depends on the window only
// through the canvas's shape.
#include "platform/canvas_shape.h"
#include "platform/math.h"
#include "platform/node.h"

namespace hokm {

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Axis { X, Y };

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // size beyond the anchors' span (the size itself for equal anchors)

  Vec2 anchoredPosition() const { return anchored_; }
  // Moves the pivot to `p` relative to the anchors' reference point, at once.
  void setAnchoredPosition(Vec2 p);
  float anchoredAlong(Axis a) const { return a == Axis::X ? anchored_.x : anchored_.y; }
  void setAnchoredAlong(Axis a, float v);

  // The rectangle's size in canvas units.
  Vec2 size() const;
  // The rectangle in the node's own space (the pivot at the origin).
  Rect rect() const;
  // Writes the node's local position from the anchors; the layout pass calls it for every node,
  // setters for their own.
  void Apply();

  // The rectangle's four corners in canvas units (lower-left, lower-right, upper-right,
  // upper-left), through every parent's rotation and scale.
  void CanvasCorners(Vec3 out[4]) const;
  // A canvas point in the node's own space.
  Vec2 CanvasToLocal(Vec2 canvasPoint) const;

  void Awake() override {
    attached_ = true;
    Apply();
  }

 private:
  Vec2 anchored_{};
  bool attached_ = false;  // read from a scene file before it is on a node
};

// The root of a widget tree. It fills the design area; canvases are drawn over the world in
// ascending sortingOrder, and so take the pointer first from the highest.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Keeps the whole design area when an advert strip holds an edge (the adverts' own canvases);
  // every other canvas is shrunk into the content area (platform/canvas_shape.h).
  bool overStrip = false;
  // Laid out in step with the world's camera (the table's widgets over its cards and piles):
  // shrunk as the world is, not widened to the window's sides.
  bool followsWorld = false;
  void Awake() override;
  // Places the root for the content area as it is now; the layout pass calls it.
  void Fit();
};

// The size of a node's parent rectangle: its RectTransform's, or the design area.
Vec2 ParentSize(const Node& n);

// Lays out every canvas: anchors first, then layout groups. The backend runs it before input and
// drawing each frame; tests call it after changing a tree.
void LayoutCanvases();

}  // namespace hokm
