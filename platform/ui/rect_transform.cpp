/*
 * Turns anchors, pivots and sizes into node positions, and fits root canvases to the content area.
 * Sizes are worked out on demand up the parent chain, but positions are stored in the nodes by
 * Apply, so after a parent's size changes they are out of date until LayoutCanvases runs again.
 * That pass goes from parent to child under every root that has a Canvas. The hex colour parser
 * lives here too.
 */
#include "platform/ui/rect_transform.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/ui/color.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

const RectTransform* ParentRect(const Node& n) {
  return n.parent() ? n.parent()->GetComponent<RectTransform>() : nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexColor(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float v[4] = {1, 1, 1, 1};
  // Each step reads the two digits after position i, so "#FF8000" gives 255/255, 128/255 and 0 at
  // i = 0, 2 and 4; alpha stays 1 unless a fourth pair follows.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

Vec2 ParentSize(const Node& n) {
  if (const RectTransform* p = ParentRect(n)) return p->size();
  return {DesignWidth(), DesignHeight()};
}

Vec2 RectTransform::size() const {
  const Vec2 ps = ParentSize(node());
  // Anchors 0 and 1 in a parent 400 wide with a sizeDelta of -40 give 360; nothing stops the
  // result at zero.
  return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  anchored_ = p;
  Apply();
}

void RectTransform::setAnchoredAlong(Axis a, float v) {
  (a == Axis::X ? anchored_.x : anchored_.y) = v;
  Apply();
}

void RectTransform::Apply() {
  if (!attached_) return;
  const Node& n = node();
  const RectTransform* p = ParentRect(n);
  const Vec2 ps = ParentSize(n);
  // A root's parent space is the canvas itself, origin at the lower left; a child's is centred on
  // its parent's pivot.
  const Vec2 origin = p ? Vec2{-p->pivot.x * ps.x, -p->pivot.y * ps.y} : Vec2{};
  // The reference point lies between the anchors at the pivot's fraction: anchors 0 and 1 with
  // pivot 0.5 give 0.5, so under a centred parent 400 wide x is -200 + 200 + anchored_.x.
  const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
  const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
  node().localPosition.x = origin.x + ax * ps.x + anchored_.x;
  node().localPosition.y = origin.y + ay * ps.y + anchored_.y;
}

void RectTransform::CanvasCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Mat4 m = node().LocalToWorld();
  out[0] = m.TransformPoint({r.x, r.y, 0});
  out[1] = m.TransformPoint({r.x + r.width, r.y, 0});
  out[2] = m.TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = m.TransformPoint({r.x, r.y + r.height, 0});
}

Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
  const Vec3 l = node().InverseTransformPoint({canvasPoint.x, canvasPoint.y, node().position().z});
  return {l.x, l.y};
}

void Canvas::Awake() {
  RectTransform* rt = node().GetComponent<RectTransform>();
  if (!rt) rt = &node().AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {0, 0};
  rt->setAnchoredPosition({0, 0});
  Fit();
}

void Canvas::Fit() {
  RectTransform* rt = node().GetComponent<RectTransform>();
  if (rt == nullptr || node().parent() != nullptr) return;
  // With a design width of 1000 and s = 0.8 the root becomes 1250 wide, which the scale brings
  // back to 1000.
  const float s = overStrip ? 1.0f : ContentScale();
  // As wide as the window once shrunk, so that backgrounds and edge rows still reach the sides.
  rt->sizeDelta = {followsWorld ? 0 : DesignWidth() / s - DesignWidth(), 0};
  // Has to come before the lines below, since it places the root by its anchors and would
  // overwrite the content centre.
  rt->Apply();
  const Vec2 c = overStrip ? Vec2{DesignWidth() / 2, DesignHeight() / 2} : ContentCentre();
  node().localPosition.x = c.x;
  node().localPosition.y = c.y;
  node().localScale = {s, s, 1};
}

namespace {

void LayoutTree(Node& n) {
  if (!n.activeSelf() || n.destroyed()) return;
  if (auto* rt = n.GetComponent<RectTransform>()) rt->Apply();
  if (auto* canvas = n.GetComponent<Canvas>()) canvas->Fit();
  // Arranged after the node's own rectangle is settled and before the children, whose Apply then
  // turns their anchored positions into node positions.
  if (auto* row = n.GetComponent<HorizontalLayoutGroup>(); row && row->isActiveAndEnabled())
    row->Arrange();
  for (auto& c : n.children()) LayoutTree(*c);
}

}  // namespace

void LayoutCanvases() {
  for (auto& r : Engine::Get().roots())
    if (r->GetComponent<Canvas>()) LayoutTree(*r);
}

}  // namespace hokm
