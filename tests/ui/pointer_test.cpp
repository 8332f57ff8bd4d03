/*
 * Feeds presses, moves, releases and keys straight into the shared pointer input and checks which
 * nodes receive which events, and in what order. Widget places targets on the canvas, each with a
 * Recorder that appends to the fixture's log, and the tests compare that log with the exact
 * expected sequence. Both the engine and the pointer input outlive a test, so the fixture clears
 * nodes and open gestures before and after each one. Later tests cover world colliders, scrolling,
 * loss of focus and key state.
 */
#include "platform/ui/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace hokm {
namespace {

// Notes every pointer event it gets, tagged with its node's name.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
  // Borrowed from the fixture, and must be set before the first event, since Note uses it
  // unchecked.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(node().name() + "." + what); }
  void OnPointerDown(const PointerEvent&) override { Note("down"); }
  void OnPointerUp(const PointerEvent&) override { Note("up"); }
  void OnPointerClick(const PointerEvent&) override { Note("click"); }
  void OnBeginDrag(const PointerEvent&) override { Note("begin"); }
  void OnDrag(const PointerEvent& e) override {
    Note("drag");
    // Overwritten on each drag event, so a test sees only the latest position.
    lastDrag = e.position;
  }
  void OnEndDrag(const PointerEvent&) override { Note("end"); }
  void OnDrop(const PointerEvent& e) override {
    Note("drop");
    droppedFrom = e.dragged ? e.dragged->name() : "";
  }
  Vec2 lastDrag{};
  std::string droppedFrom;
};

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    canvas = &Engine::Get().CreateRoot("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override {
    // Gestures are cancelled while their nodes still exist, and only then is the engine reset.
    // Some tests end with a pointer still pressed and rely on this.
    PointerInput::Get().CancelAll();
    Engine::Get().Reset();
  }
  // A widget that takes the pointer over a 200x200 square centred at `at` (canvas units).
  Recorder& Widget(Node& parent, const char* name, Vec2 at) {
    Node& n = parent.AddChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 200};
    // Directly under the canvas, `at` is turned into an offset from the canvas centre: {300, 300}
    // becomes {-240, -660}. Under any other parent it is used unchanged, as an offset within that
    // parent.
    Vec2 origin = parent.GetComponent<Canvas>() ? Vec2{540, 960} : Vec2{0, 0};
    rt.setAnchoredPosition(at - origin);
    n.AddComponent<Image>();
    auto& r = n.AddComponent<Recorder>();
    r.log = &log;
    return r;
  }

  PointerInput& in = PointerInput::Get();
  Node* canvas = nullptr;
  std::vector<std::string> log;
};

TEST_F(Pointer, ATapClicksAndAMoveUnderTheThresholdIsStillATap) {
  Widget(*canvas, "a", {300, 300});
  in.PointerDown(kMousePointer, {300, 300});
  // One unit short of the threshold, so no begin or drag may appear in the log and the release
  // still counts as a click.
  in.PointerMove(kMousePointer, {300 + kDragThreshold - 1, 300});
  in.PointerUp(kMousePointer, {300 + kDragThreshold - 1, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up", "a.click"}));
}

TEST_F(Pointer, ADragStartsPastTheThresholdAndDropsOnTheTargetUnderThePointer) {
  Recorder& card = Widget(*canvas, "card", {300, 300});
  Widget(*canvas, "slot", {700, 900});
  in.PointerDown(kMousePointer, {300, 300});
  // Exactly the threshold is enough to start a drag, and this single move yields both the begin
  // and the first drag event.
  in.PointerMove(kMousePointer, {300 + kDragThreshold, 300});
  // The dragged object follows the pointer and lies over the slot at release: it is not its own
  // drop target.
  card.node().GetComponent<RectTransform>()->setAnchoredPosition(Vec2{700, 900} - Vec2{540, 960});
  in.PointerMove(kMousePointer, {700, 900});
  in.PointerUp(kMousePointer, {700, 900});
  // The order at release matters: the dragged object gets up, then the target gets drop, then the
  // dragged object gets end. A drag never finishes with a click.
  EXPECT_EQ(log, (std::vector<std::string>{"card.down", "card.begin", "card.drag", "card.drag",
                                           "card.up", "slot.drop", "card.end"}));
  EXPECT_EQ(card.lastDrag, (Vec2{700, 900}));
  EXPECT_EQ(canvas->Find("slot")->GetComponent<Recorder>()->droppedFrom, "card");
}

TEST_F(Pointer, ADragReleasedOverNothingEndsWithoutADropOrClick) {
  Widget(*canvas, "card", {300, 300});
  in.PointerDown(kMousePointer, {300, 300});
  in.PointerMove(kMousePointer, {300, 600});
  // The card was not moved by the drag and reaches only to y 400, so nothing lies under the
  // release point.
  in.PointerUp(kMousePointer, {300, 600});
  EXPECT_EQ(log, (std::vector<std::string>{"card.down", "card.begin", "card.drag", "card.up",
                                           "card.end"}));
}

TEST_F(Pointer, TheLastSiblingIsOnTopAndAnOverlayBlocksWhatIsUnder) {
  Widget(*canvas, "under", {500, 500});
  Recorder& over = Widget(*canvas, "over", {550, 550});
  // The squares overlap from 450 to 600 on both axes, so this point is inside both and sibling
  // order decides.
  in.PointerDown(kMousePointer, {520, 520});
  in.PointerUp(kMousePointer, {520, 520});
  EXPECT_EQ(log, (std::vector<std::string>{"over.down", "over.up", "over.click"}));
  log.clear();
  // An inactive node no longer blocks, so the same point now reaches the widget beneath.
  over.node().SetActive(false);
  in.PointerDown(kMousePointer, {520, 520});
  EXPECT_EQ(log, (std::vector<std::string>{"under.down"}));
}

TEST_F(Pointer, AHandlerUpTheParentChainTakesTheEvent) {
  Recorder& parent = Widget(*canvas, "parent", {500, 500});
  Node& label = parent.node().AddChild("label");
  label.AddComponent<RectTransform>().sizeDelta = {50, 50};
  // The image makes the label a target for the pointer, but it has no handlers. Press and release
  // both climb to the parent, which must count them as one click.
  label.AddComponent<Image>();
  in.PointerDown(kMousePointer, {500, 500});
  in.PointerUp(kMousePointer, {500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"parent.down", "parent.up", "parent.click"}));
}

TEST_F(Pointer, AReleaseAwayFromThePressedObjectIsNoClick) {
  Widget(*canvas, "a", {300, 300});
  Widget(*canvas, "b", {800, 300});
  // A touch may report no movement between its press and its release.
  in.PointerDown(kMousePointer, {300, 300});
  // The up event goes to the pressed widget, not the one under the release. Without a move there
  // is no drag either, so b gets nothing.
  in.PointerUp(kMousePointer, {800, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up"}));
}

TEST_F(Pointer, TwoFingersAreTwoGestures) {
  Widget(*canvas, "a", {300, 300});
  Widget(*canvas, "b", {800, 300});
  // Each pointer id keeps its own pressed target. Releasing in the opposite order shows that
  // neither finger ends or redirects the other's gesture.
  in.PointerDown(0, {300, 300});
  in.PointerDown(1, {800, 300});
  in.PointerUp(1, {800, 300});
  in.PointerUp(0, {300, 300});
  EXPECT_EQ(log,
            (std::vector<std::string>{"a.down", "b.down", "b.up", "b.click", "a.up", "a.click"}));
}

TEST_F(Pointer, ATargetDestroyedDuringAGestureGetsNothingMore) {
  Recorder& a = Widget(*canvas, "a", {300, 300});
  in.PointerDown(kMousePointer, {300, 300});
  in.PointerMove(kMousePointer, {300, 400});
  // The drag is already under way here. The move and release that follow must find no target, so
  // drag, up and end are all absent from the log.
  a.node().Destroy();
  in.PointerMove(kMousePointer, {300, 500});
  in.PointerUp(kMousePointer, {300, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.begin", "a.drag"}));
}

TEST_F(Pointer, WorldNodesWithCollidersTakeThePointerThroughTheMainCamera) {
  Node& cam = Engine::Get().CreateRoot("cam");
  cam.AddComponent<Camera>().SetVisibleWidth(10.8f);  // 100 canvas units per world unit
  Node& low = Engine::Get().CreateRoot("low");
  low.localPosition = {1, 2, 0};
  low.AddComponent<BoxCollider2D>();
  low.AddComponent<SpriteRenderer>().sortingOrder = 0;
  low.AddComponent<Recorder>().log = &log;
  Node& high = Engine::Get().CreateRoot("high");
  high.localPosition = {1.2f, 2, 0};
  high.AddComponent<BoxCollider2D>();
  high.AddComponent<SpriteRenderer>().sortingOrder = 5;
  high.AddComponent<Recorder>().log = &log;
  // The point is 0.1 from the centre of each node, so it falls within both colliders, and the
  // higher sortingOrder wins. At 100 canvas units per world unit, x 1.1 lands 110 right of the
  // centre.
  const Vec2 screen = cam.GetComponent<Camera>()->WorldToScreenPoint({1.1f, 2, 0});
  EXPECT_NEAR(screen.x, 540 + 110, 1e-2);
  in.PointerDown(kMousePointer, screen);
  in.PointerUp(kMousePointer, screen);
  EXPECT_EQ(log, (std::vector<std::string>{"high.down", "high.up", "high.click"}));
  log.clear();
  // A widget over the world takes the pointer first.
  Widget(*canvas, "ui", screen);
  in.PointerDown(kMousePointer, screen);
  EXPECT_EQ(log, (std::vector<std::string>{"ui.down"}));
}

TEST_F(Pointer, AScrollRectClipsItsContentAndScrollsWithinItsRange) {
  Node& view = canvas->AddChild("view");
  auto& vr = view.AddComponent<RectTransform>();
  vr.sizeDelta = {400, 400};  // centred: x 340..740, y 760..1160
  auto& scroll = view.AddComponent<ScrollRect>();
  Node& content = view.AddChild("content");
  auto& cr = content.AddComponent<RectTransform>();
  // Anchor and pivot both at the top make anchoredPosition.y the distance scrolled: 0 shows the
  // top of the content, and larger values move it up.
  cr.anchorMin = cr.anchorMax = {0.5f, 1};
  cr.pivot = {0.5f, 1};
  cr.sizeDelta = {400, 1000};
  cr.setAnchoredPosition({0, 0});
  scroll.content.Set(&cr);
  Node& item = content.AddChild("item");
  auto& ir = item.AddComponent<RectTransform>();
  ir.anchorMin = ir.anchorMax = {0.5f, 1};
  ir.sizeDelta = {200, 100};
  ir.setAnchoredPosition({0, -700});  // below the viewport at first
  item.AddComponent<Image>();
  item.AddComponent<Recorder>().log = &log;
  // The item's centre, 700 below the view's top edge at 1160, is y 460. That is under the view's
  // lower edge at 760, so the press must miss.
  const Vec2 itemAt{540, 1160 - 700};
  in.PointerDown(kMousePointer, itemAt);
  in.PointerUp(kMousePointer, itemAt);
  EXPECT_TRUE(log.empty()) << "clipped content took the pointer";
  // Asks for far more than the range, which is content height less view height: 1000 - 400 = 600.
  // The opposite scroll below stops at 0 in the same way.
  scroll.ScrollBy({0, 5000});
  EXPECT_FLOAT_EQ(cr.anchoredPosition().y, 600);  // content bottom meets the viewport bottom
  scroll.ScrollBy({0, -9000});
  EXPECT_FLOAT_EQ(cr.anchoredPosition().y, 0);
  scroll.ScrollBy({0, 400});
  // Scrolled up by 400, the item's centre is at 460 + 400 = 860, inside the view, and can be
  // pressed.
  in.PointerDown(kMousePointer, {540, 1160 - 300});
  EXPECT_EQ(log, (std::vector<std::string>{"item.down"}));
}

TEST_F(Pointer, LosingFocusMidDragPutsTheObjectDownWhereThePointerLastWas) {
  Widget(*canvas, "card", {300, 300});
  Widget(*canvas, "slot", {700, 900});
  in.PointerDown(0, {300, 300});
  // One long move starts the drag and also sets the last known position over the slot. The log is
  // then cleared to leave only what the forced release sends.
  in.PointerMove(0, {700, 900});
  log.clear();
  in.ReleaseAll();
  // The same sequence as an ordinary release, with the drop found at the last move's position.
  EXPECT_EQ(log, (std::vector<std::string>{"card.up", "slot.drop", "card.end"}));
  EXPECT_EQ(in.activeGestures(), 0u);
}

TEST_F(Pointer, KeysReleasedAreSeenForOneFrame) {
  in.KeyDown(Key::Back);
  EXPECT_TRUE(in.GetKey(Key::Back));
  EXPECT_FALSE(in.GetKeyUp(Key::Back));
  in.KeyUp(Key::Back);
  EXPECT_TRUE(in.GetKeyUp(Key::Back));
  EXPECT_FALSE(in.GetKey(Key::Back));
  // GetKeyUp stays true until the frame ends, whereas GetKey turned false as soon as the key was
  // released.
  in.EndFrame();
  EXPECT_FALSE(in.GetKeyUp(Key::Back));
}

}  // namespace
}  // namespace hokm
