/*
 * Checks how anchors, pivot, size, rotation and scale turn into positions on a canvas of 1080 by
 * 1920 units. The tests build small node trees with MakeCanvas and Child, then read the result
 * back through CanvasRect or ask a widget for a hit test. Where a size, sibling order or alignment
 * changes, LayoutCanvases must run before the rectangles are read. The engine is one shared
 * instance, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm {
namespace {

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  Node& MakeCanvas() {
    Node& root = Engine::Get().CreateRoot("Canvas");
    root.AddComponent<Canvas>();
    return root;
  }
  RectTransform& Child(Node& parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 size,
                       Vec2 pos) {
    Node& n = parent.AddChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    rt.anchorMin = amin;
    rt.anchorMax = amax;
    rt.pivot = pivot;
    rt.sizeDelta = size;
    rt.setAnchoredPosition(pos);
    return rt;
  }
  // Takes corner 0 as lower left and corner 2 as the one diagonally opposite, so the result is
  // only a true rectangle for nodes that are not rotated.
  static Rect CanvasRect(const RectTransform& rt) {
    Vec3 c[4];
    rt.CanvasCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
};

TEST_F(Layout, AnchorsPivotAndSizePlaceTheRectangleOnTheDesignCanvas) {
  struct Case {
    const char* what;
    Vec2 amin, amax, pivot, size, pos;
    Rect expected;  // in canvas units, origin lower left
  };
  // Size is the anchor span plus sizeDelta, and the position runs from the anchor to the pivot.
  // With a margin, 1080 - 100 gives 980 wide and the centred pivot leaves 50 on each side.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {0, 0},
       {440, 910, 200, 100}},
      {"offset from the centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {10, -20},
       {450, 890, 200, 100}},
      {"pivot at its top-left, anchored top-left",
       {0, 1},
       {0, 1},
       {0, 1},
       {300, 150},
       {20, -30},
       {20, 1920 - 30 - 150, 300, 150}},
      {"stretched full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-100, -200},
       {0, 0},
       {50, 100, 980, 1720}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 160}, {0, 40}, {0, 40, 1080, 160}},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Node& canvas = MakeCanvas();
    RectTransform& rt = Child(canvas, "w", c.amin, c.amax, c.pivot, c.size, c.pos);
    const Rect r = CanvasRect(rt);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
  }
}

TEST_F(Layout, ChildrenAnchorToTheirParentsRectangleThroughItsScale) {
  Node& canvas = MakeCanvas();
  RectTransform& panel = Child(canvas, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200},
                               {0, 0});  // lower-left corner at the centre
  // The child's own top-right corner is its pivot, so it sits inside the panel: x is 940 - 50 =
  // 890.
  RectTransform& corner = Child(panel.node(), "corner", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0});
  Rect r = CanvasRect(corner);
  EXPECT_NEAR(r.x, 540 + 400 - 50, 1e-3);
  EXPECT_NEAR(r.y, 960 + 200 - 50, 1e-3);
  // Scaling the panel about its pivot scales and moves the child with it.
  panel.node().localScale = {0.5f, 0.5f, 1};
  r = CanvasRect(corner);
  EXPECT_NEAR(r.x, 540 + 200 - 25, 1e-3);
  EXPECT_NEAR(r.width, 25, 1e-3);
  // Resizing the parent moves a child anchored to its corner once layout runs.
  panel.node().localScale = {1, 1, 1};
  panel.sizeDelta = {600, 200};
  LayoutCanvases();
  // This is 1090, beyond the canvas edge at 1080: corners are reported unclipped.
  EXPECT_NEAR(CanvasRect(corner).x, 540 + 600 - 50, 1e-3);
}

TEST_F(Layout, CanvasPointsMapIntoAWidgetsOwnSpaceForHitTests) {
  Node& canvas = MakeCanvas();
  RectTransform& rt =
      Child(canvas, "w", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
  rt.node().localEulerAngles = {0, 0, 90};  // now 100 wide and 200 tall on the canvas
  auto& img = rt.node().AddComponent<Image>();
  // The point 90 above the centre is within the turned half height of 100, while 90 to the right
  // is past the half width of 50. Ignoring the rotation would swap both answers.
  EXPECT_TRUE(img.HitTest({540, 960 + 90}));
  EXPECT_FALSE(img.HitTest({540 + 90, 960}));
}

TEST_F(Layout, HorizontalRowPlacesActiveChildrenInSiblingOrder) {
  Node& canvas = MakeCanvas();
  RectTransform& row =
      Child(canvas, "row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 100}, {0, 0});
  auto& group = row.node().AddComponent<HorizontalLayoutGroup>();
  group.spacing = 20;
  RectTransform& a =
      Child(row.node(), "a", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0});
  RectTransform& b =
      Child(row.node(), "b", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50}, {0, 0});
  RectTransform& hidden =
      Child(row.node(), "h", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 50}, {0, 0});
  // An inactive child must take neither width nor spacing. If counted, the row would be 640 wide
  // and start at 40 + 180.
  hidden.node().SetActive(false);
  LayoutCanvases();
  // 100 + 20 + 200 = 320 wide, centred in 1000: starts at 40 + 340.
  EXPECT_NEAR(CanvasRect(a).x, 40 + 340, 1e-3);
  EXPECT_NEAR(CanvasRect(b).x, 40 + 340 + 120, 1e-3);
  EXPECT_NEAR(CanvasRect(a).y, 960 - 25, 1e-3);
  // Moving an element to the first place of the row mirrors the order.
  b.node().SetAsFirstSibling();
  LayoutCanvases();
  EXPECT_NEAR(CanvasRect(b).x, 40 + 340, 1e-3);
  // Now b and one gap come first, 200 + 20.
  EXPECT_NEAR(CanvasRect(a).x, 40 + 340 + 220, 1e-3);
  group.childAlignment = TextAnchor::MiddleRight;
  LayoutCanvases();
  // The row's right edge is 540 + 500 = 1040, and a, now last, must end there.
  EXPECT_NEAR(CanvasRect(a).x + 100, 1040, 1e-3);
}

}  // namespace
}  // namespace hokm
