// The advert banner has a place of its own: on every screen and dialog, in both canvases and
// both languages, with the strip at the top or at the bottom edge, no control and no card of
// the human's hand lies under it, and a hand card can still be tapped.
#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "table/animated_close.h"
#include "table/card_sprite.h"
#include "table/rules_screen.h"
#include "table/ui_dump.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

constexpr float kStrip = 170;  // the house banner's height, canvas units

struct Layout {
  CanvasShape shape;
  bool english;
  bool top;
};

class BannerRoom : public TableFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    SetCanvasShape(GetParam().shape);
    SetEnglish(GetParam().english);
    SetCanvasStrip(GetParam().top ? CanvasStrip{kStrip, 0} : CanvasStrip{0, kStrip});
  }
  void TearDown() override {
    SetCanvasStrip({});
    SetCanvasShape(CanvasShape::Portrait);
    TableFixture::TearDown();
  }
  static bool UnderStrip(float y0, float y1) {
    const CanvasStrip s = GetCanvasStrip();
    return (s.top > 0 && y1 > DesignHeight() - s.top) || (s.bottom > 0 && y0 < s.bottom);
  }
  // Every control that can be pressed, on every canvas: clear of the strip.
  static void ExpectControlsClear(const std::string& where) {
    LayoutCanvases();
    int seen = 0;
    std::function<void(Node&)> walk = [&](Node& n) {
      if (!n.activeSelf() || n.destroyed()) return;
      if (const Button* b = n.GetComponent<Button>();
          b && b->interactable && b->isActiveAndEnabled())
        if (const auto* rt = n.GetComponent<RectTransform>()) {
          Vec3 c[4];
          rt->CanvasCorners(c);
          float y0 = c[0].y, y1 = c[0].y;
          for (const Vec3& p : c) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
          // Off the canvas altogether: a panel slid out of sight.
          if (y1 > 0 && y0 < DesignHeight()) {
            ++seen;
            EXPECT_FALSE(UnderStrip(y0 + 0.5f, y1 - 0.5f))
                << where << ": " << n.name() << " spans " << y0 << ".." << y1;
          }
        }
      for (auto& child : n.children()) walk(*child);
    };
    for (auto& r : Engine::Get().roots())
      if (r->GetComponent<Canvas>()) walk(*r);
    EXPECT_GT(seen, 0) << where;
  }
  // A dialog's shade dims the whole width of the window (the table's canvas, shrunk with the
  // world, leaves the table's edges beside it) and leaves the strip alone.
  static void ExpectShadeAcross(const std::string& where, const Node& dialog) {
    const Image* shade = dialog.GetComponent<Image>();
    if (shade == nullptr || shade->color.a >= 1) return;
    Vec3 c[4];
    dialog.GetComponent<RectTransform>()->CanvasCorners(c);
    EXPECT_LE(std::min(c[0].x, c[2].x), 0.5f) << where;
    EXPECT_GE(std::max(c[0].x, c[2].x), DesignWidth() - 0.5f) << where;
    EXPECT_FALSE(UnderStrip(std::min(c[0].y, c[2].y) + 0.5f, std::max(c[0].y, c[2].y) - 0.5f))
        << where;
  }
  // Each dialog of the scene alone, opened as its controls open it.
  static void ExpectEveryDialogClear(const std::string& scene) {
    std::vector<AnimatedClose*> dialogs;
    std::function<void(Node&)> walk = [&](Node& n) {
      if (auto* a = n.GetComponent<AnimatedClose>()) dialogs.push_back(a);
      for (auto& child : n.children()) walk(*child);
    };
    for (auto& r : Engine::Get().roots()) walk(*r);
    ASSERT_FALSE(dialogs.empty());
    for (AnimatedClose* d : dialogs) {
      d->Open();
      HeadlessLoop::RunFor(1.0);
      ExpectControlsClear(scene + "/" + d->node().name());
      ExpectShadeAcross(scene + "/" + d->node().name(), d->node());
      d->node().SetActive(false);
    }
    RulesScreen::Instance()->Open();
    Frames(2);
    ExpectControlsClear(scene + "/rules");
    RulesScreen::Instance()->Close();
  }
};

TEST_P(BannerRoom, HomeAndItsDialogsKeepClearOfTheStrip) {
  Load("Home");
  ExpectControlsClear("Home");
  ExpectEveryDialogClear("Home");
}

TEST_P(BannerRoom, TheTableItsPanelsAndTheHandKeepClearOfTheStrip) {
  Load("Game");
  ASSERT_TRUE(Until([this] { return table().IsHokmPanelShown() || table().HumanMayAct(); }));
  if (table().IsHokmPanelShown()) {
    Frames(2);
    ExpectControlsClear("the trump panel");
  }
  ASSERT_TRUE(UntilHumanMayAct());
  ASSERT_TRUE(Until([this] {
    for (const Card* c : table().players[0].cards)
      if (table().ViewOf(*c).IsMoving()) return false;
    return true;
  }));
  ExpectControlsClear("Game");
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  for (const Card* c : table().players[0].cards) {
    SCOPED_TRACE(c->number);
    const Node& n = NodeOf(*c);
    const Mat4 m = n.LocalToWorld();
    // The card shows whole: none of its corners under the strip, where the world is cut.
    for (const float cx : {-kCardSize.x / 2, kCardSize.x / 2})
      for (const float cy : {-kCardSize.y / 2, kCardSize.y / 2}) {
        const Vec2 corner = cam->WorldToScreenPoint(m.TransformPoint({cx, cy, 0}));
        EXPECT_FALSE(UnderStrip(corner.y, corner.y))
            << "corner " << cx << "," << cy << " at y " << corner.y;
      }
    Vec2 tap;
    ASSERT_TRUE(CardTapPoint(n, tap));
    EXPECT_FALSE(UnderStrip(tap.y, tap.y)) << "tapped at y " << tap.y;
  }
  ExpectEveryDialogClear("Game");
}

TEST_P(BannerRoom, TheStatisticsKeepClearOfTheStrip) {
  Load("Stats");
  Frames(2);
  ExpectControlsClear("Stats");
}

std::string Name(const ::testing::TestParamInfo<Layout>& info) {
  const Layout& l = info.param;
  return std::string(l.shape == CanvasShape::Landscape ? "Landscape" : "Portrait") +
         (l.english ? "English" : "Farsi") + (l.top ? "Top" : "Bottom");
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, BannerRoom,
                         ::testing::Values(Layout{CanvasShape::Portrait, true, true},
                                           Layout{CanvasShape::Portrait, false, false},
                                           Layout{CanvasShape::Portrait, true, false},
                                           Layout{CanvasShape::Landscape, true, true},
                                           Layout{CanvasShape::Landscape, false, false},
                                           Layout{CanvasShape::Landscape, false, true}),
                         Name);

}  // namespace
}  // namespace hokm::testing
