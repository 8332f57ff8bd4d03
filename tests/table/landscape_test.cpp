// The landscape canvas: its scene files against the portrait ones, and a live switch of shape in
// the middle of a trick and under an open dialog.
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "platform/scene_file.h"
#include "rules/game_manager.h"
#include "rules/trick_places.h"
#include "table/card_sprite.h"
#include "table/panels.h"
#include "table_fixture.h"

namespace hokm::testing {
namespace {

class Landscape : public TableFixture {
 protected:
  void TearDown() override {
    SetCanvasShape(CanvasShape::Portrait);
    TableFixture::TearDown();
  }

  // Where seat 0's card `i` of a hand of `n` lies in the layout standing now.
  Vec3 HandPlace(int n, int i) {
    const Vec3 at = table().firstPlayerHandPositionForHokm[0]->position();
    const Vec3 local = table().GetHandPosition(n, i)->localPosition;
    return {at.x + local.x, at.y + local.y, 0};
  }
  bool AnyMoving() {
    for (CardView* v : table().views)
      if (v->IsMoving()) return true;
    return false;
  }
  // The table opens in portrait and turns landscape while cards are on their way in the first
  // hakem's search or in the deal; the routines after go on in the new layout.
  void TurnWhileCardsFly(bool duringDeal) {
    Load("Game");
    ASSERT_TRUE(Until([&] { return table().handStarting() == duringDeal && AnyMoving(); }));
    SetCanvasShape(CanvasShape::Landscape);
    ASSERT_TRUE(UntilHumanMayAct());
    ASSERT_TRUE(Until([&] { return !AnyMoving(); }));
    ExpectCardsInTheirPlaces("landscape");
  }
  // Every card of seat 0 at its place in the layout, every card on the table in its seat's
  // place around the layout's centre.
  void ExpectCardsInTheirPlaces(const char* layout) {
    SCOPED_TRACE(layout);
    const auto& hand = table().players[0].cards;
    const int n = static_cast<int>(hand.size());
    for (int i = 0; i < n; ++i) {
      const Vec3 p = MotionPosition(NodeOf(*hand[i])), want = HandPlace(n, i);
      EXPECT_NEAR(p.x, want.x, 1e-3f) << "hand card " << i;
      EXPECT_NEAR(p.y, want.y, 1e-3f) << "hand card " << i;
    }
    const Vec3 c = MotionPosition(*table().centertr);
    for (const Card* card : table().fieldCards) {
      const int seat = card->player->id;
      if (seat == 0) continue;  // laid where the finger left it
      const TrickPlace& tp = kTrickPlaces[static_cast<size_t>(seat)];
      const Vec2 s = table().trickSpread;
      const Vec3 p = MotionPosition(NodeOf(*card));
      EXPECT_GE(p.x, c.x + tp.x0 * s.x - 1e-3f) << "seat " << seat;
      EXPECT_LE(p.x, c.x + tp.x1 * s.x + 1e-3f) << "seat " << seat;
      EXPECT_GE(p.y, c.y + tp.y0 * s.y - 1e-3f) << "seat " << seat;
      EXPECT_LE(p.y, c.y + tp.y1 * s.y + 1e-3f) << "seat " << seat;
    }
  }
};

// The pictures of the table's canvas drawn after `element` (null: all of them) that cover the
// canvas point `p` and are not clear, in drawing order.
std::vector<std::string> DrawnOver(const Node* element, Vec2 p) {
  std::vector<std::string> over;
  bool after = element == nullptr;
  std::function<void(const Node&, bool)> walk = [&](const Node& n, bool inside) {
    if (!n.activeSelf()) return;
    const bool self = &n == element;
    if (after && !inside && !self)
      if (const Image* im = n.GetComponent<Image>(); im && im->color.a > 0.01f) {
        Vec3 c[4];
        n.GetComponent<RectTransform>()->CanvasCorners(c);
        if (p.x >= c[0].x && p.x <= c[2].x && p.y >= c[0].y && p.y <= c[2].y)
          over.push_back(n.name());
      }
    for (const auto& child : n.children()) walk(*child, inside || self);
    if (self) after = true;
  };
  walk(*Engine::Get().FindRoot("TableCanvas"), false);
  return over;
}

TEST_F(Landscape, TheTrumpIconAndHintShowAtFullStrengthInEitherLayout) {
  for (const CanvasShape shape : {CanvasShape::Landscape, CanvasShape::Portrait}) {
    SCOPED_TRACE(CanvasShapeName(shape));
    SetCanvasShape(shape);
    OpenTableAtHumanTurn();
    ASSERT_TRUE(Until([this] { return !AnyMoving(); }));
    Frames(2);
    Node& canvas = *Engine::Get().FindRoot("TableCanvas");
    // Hint: nothing after it covers its middle.
    Node& hint = *canvas.Find("Hint");
    ASSERT_TRUE(hint.activeInHierarchy());
    EXPECT_EQ(DrawnOver(&hint, CanvasCentre(hint)), std::vector<std::string>{});
    // The trump icon: the world's picture, under every canvas, or its copy on the canvas.
    Node& icon = *table().node().Find("hokmImage");
    ASSERT_TRUE(icon.activeInHierarchy());
    const Vec2 at = Camera::main()->WorldToScreenPoint(icon.position());
    Node& copy = *canvas.Find("HokmIcon");
    if (copy.activeSelf()) {
      EXPECT_EQ(copy.GetComponent<Image>()->sprite, icon.GetComponent<SpriteRenderer>()->sprite);
      EXPECT_EQ(copy.GetComponent<Image>()->color.a, 1);
      EXPECT_EQ(DrawnOver(&copy, at), std::vector<std::string>{});
    } else {
      EXPECT_EQ(DrawnOver(nullptr, at), std::vector<std::string>{});
    }
    Engine::Get().Reset();
  }
}

// With the banner's room at the table's bottom the canvas is shrunk and widened: the trump
// icon's copy still lies on the icon, and in the header's column the variant's name, Hint, the
// video offer and the last trick's button each keep a place of their own.
TEST_F(Landscape, TheColumnKeepsItsPlacesWithTheBannersRoom) {
  const auto box = [](const Node& n) {
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};
  };
  for (const float strip : {0.0f, 170.0f}) {
    SCOPED_TRACE(strip);
    SetCanvasShape(CanvasShape::Landscape);
    SetCanvasStrip({0, strip});
    OpenTableAtHumanTurn();
    GameManager& t = table();
    t.StartRoutine(t.SelectHokmAnimation(4, 0.5f));
    Frames(40);
    LayoutCanvases();
    Node& canvas = *Engine::Get().FindRoot("TableCanvas");
    Node& icon = *t.node().Find("hokmImage");
    const Camera& cam = *Camera::main();
    const Vec2 at = cam.WorldToScreenPoint(icon.position());
    const Vec2 top = cam.WorldToScreenPoint(
        {icon.position().x, icon.position().y + 0.4f * icon.localScale.y, 0});
    Node& copy = *canvas.Find("HokmIcon");
    ASSERT_TRUE(copy.activeSelf());
    const auto c = box(copy);
    EXPECT_NEAR((c[0] + c[2]) / 2, at.x, 1);
    EXPECT_NEAR((c[1] + c[3]) / 2, at.y, 1);
    EXPECT_NEAR(c[3], top.y, 1);
    const char* names[] = {"HokmName", "Hint", "Header/Video", "Header/LastTrick"};
    for (size_t i = 0; i < std::size(names); ++i)
      for (size_t j = i + 1; j < std::size(names); ++j) {
        const auto a = box(*canvas.Find(names[i])), b = box(*canvas.Find(names[j]));
        EXPECT_FALSE(a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3])
            << names[i] << " meets " << names[j];
      }
    SetCanvasStrip({});
    Engine::Get().Reset();
  }
}

// The other seats' hands show as rows of backs: in either shape, with or without the banner's
// room, most of each card lies inside the canvas's content area.
TEST_F(Landscape, EveryOtherSeatsHandLiesMostlyInView) {
  for (const CanvasShape shape : {CanvasShape::Portrait, CanvasShape::Landscape})
    for (const float strip : {0.0f, 170.0f}) {
      SCOPED_TRACE(std::string(shape == CanvasShape::Landscape ? "landscape" : "portrait") +
                   ", strip " + std::to_string(strip));
      SetCanvasShape(shape);
      SetCanvasStrip({0, strip});
      OpenTableAtHumanTurn();
      ASSERT_TRUE(Until([&] { return !AnyMoving(); }));
      const Camera& cam = *Camera::main();
      for (int seat = 1; seat < kSeatCount; ++seat)
        for (const Card* c : table().players[seat].cards) {
          const Mat4 m = NodeOf(*c).LocalToWorld();
          float x0 = DesignWidth(), y0 = DesignHeight(), x1 = 0, y1 = 0;
          for (const float sx : {-0.5f, 0.5f})
            for (const float sy : {-0.5f, 0.5f}) {
              const Vec2 p =
                  cam.WorldToScreenPoint(m.TransformPoint({sx * kCardSize.x, sy * kCardSize.y, 0}));
              x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
              y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
          const float inX = std::max(0.0f, std::min(x1, DesignWidth()) - std::max(x0, 0.0f));
          const float inY = std::max(0.0f, std::min(y1, DesignHeight()) - std::max(y0, strip));
          EXPECT_GT(inX * inY, 0.6f * (x1 - x0) * (y1 - y0))
              << "seat " << seat << ": card spans " << x0 << ".." << x1 << " x " << y0 << ".."
              << y1;
        }
      SetCanvasStrip({});
      Engine::Get().Reset();
    }
}

// A card's corners on the canvas, in order round it.
std::array<Vec2, 4> CanvasCorners(const Node& card) {
  const Mat4 m = card.LocalToWorld();
  const Camera& cam = *Camera::main();
  std::array<Vec2, 4> out;
  const float hx = kCardSize.x / 2, hy = kCardSize.y / 2;
  const Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  for (size_t i = 0; i < 4; ++i)
    out[i] = cam.WorldToScreenPoint(m.TransformPoint({local[i].x, local[i].y, 0}));
  return out;
}

// Two cards, each a convex quadrilateral, overlap unless an edge of one separates them.
bool Overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  for (const auto* q : {&a, &b})
    for (size_t i = 0; i < 4; ++i) {
      const Vec2 e = (*q)[(i + 1) % 4] - (*q)[i];
      const Vec2 axis{-e.y, e.x};
      float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
      for (const Vec2& p : a) {
        const float d = p.x * axis.x + p.y * axis.y;
        a0 = std::min(a0, d), a1 = std::max(a1, d);
      }
      for (const Vec2& p : b) {
        const float d = p.x * axis.x + p.y * axis.y;
        b0 = std::min(b0, d), b1 = std::max(b1, d);
      }
      if (a1 <= b0 || b1 <= a0) return false;
    }
  return true;
}

// The tricks of whole hands, the human's cards laid by a tap (to the table's centre) and by its
// computer choice in turn: in either shape, with the banner at either edge or none, no card of
// a trick ever lies over a card of any seat's hand (the rows of backs, the human's fan), and the
// human's hand shows whole inside the canvas, clear of the strip.
TEST_F(Landscape, TrickCardsKeepClearOfEveryHandAndTheHandShowsWhole) {
  struct Case {
    CanvasShape shape;
    CanvasStrip strip;
    const char* what;
  };
  const Case cases[] = {
      {CanvasShape::Landscape, {}, "landscape"},
      {CanvasShape::Landscape, {0, 170}, "landscape, banner at the bottom"},
      {CanvasShape::Landscape, {170, 0}, "landscape, banner at the top"},
      {CanvasShape::Portrait, {}, "portrait"},
      {CanvasShape::Portrait, {0, 170}, "portrait, banner at the bottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCanvasShape(c.shape);
    SetCanvasStrip(c.strip);
    OpenTableAtHumanTurn();
    int turns = 0, looks = 0;
    size_t lastLook = 0;
    const int hand = table().handNumber;
    auto look = [&] {
      ++looks;
      LayoutCanvases();
      for (const Card* t : table().fieldCards) {
        const auto trick = CanvasCorners(NodeOf(*t));
        for (int seat = 0; seat < kSeatCount; ++seat)
          for (const Card* h : table().players[seat].cards)
            ASSERT_FALSE(Overlap(trick, CanvasCorners(NodeOf(*h))))
                << "seat " << t->player->id << "'s trick card over seat " << seat << "'s hand";
      }
      for (const Card* h : table().players[0].cards)
        for (const Vec2& p : CanvasCorners(NodeOf(*h))) {
          ASSERT_GE(p.x, 0);
          ASSERT_LE(p.x, DesignWidth());
          ASSERT_GE(p.y, c.strip.bottom) << "a corner of the hand below the canvas or strip";
          ASSERT_LE(p.y, DesignHeight() - c.strip.top);
        }
    };
    ASSERT_TRUE(Until([&] {
      if (::testing::Test::HasFatalFailure()) return true;
      if (table().IsHokmPanelShown()) table().HokmButton(0);
      if (table().IsResultPanelShown()) table().startAfterDast();
      if (AnyMoving()) return false;
      // Each trick looked at as each card has come to rest on it.
      if (table().fieldCards.size() != lastLook) {
        lastLook = table().fieldCards.size();
        look();
      }
      if (table().HumanMayAct()) {
        look();
        if (turns++ % 2 == 0) {
          Card* legal = LegalCard();
          if (legal) Tap(TapPoint(*legal));
        } else {
          table().PlayHumanByLevel();
        }
      }
      // Two hands, or what is left of the match the case before left unfinished.
      return table().handNumber > hand + 1 || table().IsGameOverShown();
    }));
    EXPECT_GE(turns, 7) << "a hand played at least";
    EXPECT_GE(looks, 4 * turns);
    SetCanvasStrip({});
    Engine::Get().Reset();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(Landscape, EachVariantHasThePortraitNodesAndDiffersOnlyInLayout) {
  for (const char* name : {"Game.json", "GameTable.json", "Home.json", "parts/HomeAdverts.json"}) {
    SCOPED_TRACE(name);
    const std::string portrait = AssetDir() + "/scenes/" + name;
    const std::string wide = SceneFileFor(portrait, true);
    ASSERT_NE(wide, portrait) << "no landscape variant";
    std::ifstream a(portrait), b(wide);
    const auto pa = nlohmann::json::parse(a, nullptr, false);
    const auto pb = nlohmann::json::parse(b, nullptr, false);
    ASSERT_FALSE(pa.is_discarded());
    ASSERT_FALSE(pb.is_discarded());
    for (const std::string& m : VariantMismatches(pa, pb, name)) ADD_FAILURE() << m;
  }
}

TEST_F(Landscape, ASwitchMidTrickEndsEveryCardWhereTheNewLayoutPutsIt) {
  OpenTableAtHumanTurn();
  // Seat 0 lays its card; the switch comes while the next seat's card is on its way.
  ASSERT_TRUE(table().PlayHumanByLevel());
  ASSERT_TRUE(Until([this] {
    return table().fieldCards.size() >= 2 && table().ViewOf(*table().fieldCards.back()).IsMoving();
  }));
  const Card* inFlight = table().fieldCards.back();
  const Vec3 portraitCentre = MotionPosition(*table().centertr);
  SetCanvasShape(CanvasShape::Landscape);
  EXPECT_TRUE(table().ViewOf(*inFlight).IsMoving());
  EXPECT_NE(MotionPosition(*table().centertr), portraitCentre);
  ASSERT_TRUE(Until([this] { return !AnyMoving(); }));
  ExpectCardsInTheirPlaces("landscape");

  // And back, with the table still playing.
  ASSERT_TRUE(UntilHumanMayAct());
  ASSERT_TRUE(table().PlayHumanByLevel());
  ASSERT_TRUE(Until([this] {
    return table().fieldCards.size() >= 2 && table().ViewOf(*table().fieldCards.back()).IsMoving();
  }));
  SetCanvasShape(CanvasShape::Portrait);
  ASSERT_TRUE(Until([this] { return !AnyMoving(); }));
  EXPECT_EQ(MotionPosition(*table().centertr), portraitCentre);
  ExpectCardsInTheirPlaces("portrait");
  std::string why;
  EXPECT_TRUE(table().CheckTable(&why)) << why;
}

TEST_F(Landscape, ATurnDuringTheFirstHakemsSearchLeavesTheTableInTheNewLayout) {
  TurnWhileCardsFly(false);
}

TEST_F(Landscape, ATurnDuringTheDealLeavesTheTableInTheNewLayout) {
  TurnWhileCardsFly(true);
}

TEST_F(Landscape, ADialogOpenDuringTheSwitchStaysOpenAndItsButtonsWork) {
  OpenTableAtHumanTurn();
  screen().EnableBackPanel();
  Frames(20);
  Node* panel = FindNodeByPath("TableCanvas/BackPanel", nullptr);
  ASSERT_NE(panel, nullptr);
  SetCanvasShape(CanvasShape::Landscape);
  Frames(20);
  ASSERT_TRUE(panel->activeSelf());
  Node* stay = FindNodeByPath("TableCanvas/BackPanel/Box/Fill/Stay", nullptr);
  ASSERT_NE(stay, nullptr);
  LayoutCanvases();
  Vec3 c[4];
  stay->GetComponent<RectTransform>()->CanvasCorners(c);
  const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  EXPECT_GT(centre.x, 0);
  EXPECT_LT(centre.x, DesignWidth());
  EXPECT_GT(centre.y, 0);
  EXPECT_LT(centre.y, DesignHeight());
  Tap(centre);
  ASSERT_TRUE(Until([panel] { return !panel->activeSelf(); }, 5));
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(Landscape, TheCameraShowsTheCanvasShapeAndTheWideTableAcross) {
  Load("Game");
  const Camera& cam = *Camera::main();
  const float portraitWidth = cam.visibleWidth();
  SetCanvasShape(CanvasShape::Landscape);
  EXPECT_FLOAT_EQ(Camera::aspect(), 1920.0f / 1080.0f);
  EXPECT_GT(cam.visibleWidth(), portraitWidth);
  // Readable in a 1280x800 window: the corner's suit mark, the smaller of its two marks (32 of
  // the face's 350 pixels, tools/art/cards.py), at least 14 pixels high.
  const float pixelsPerUnit = std::min(1280.0f / DesignWidth(), 800.0f / DesignHeight());
  const float cardPixels = kCardSize.y * DesignWidth() / cam.visibleWidth() * pixelsPerUnit;
  EXPECT_GE(cardPixels * 32 / 350, 14.0f);
  // The whole of seat 0's full hand is on the canvas.
  for (int i = 0; i < kCardsPerSuit; ++i) {
    const Vec2 p = cam.WorldToScreenPoint(HandPlace(kCardsPerSuit, i));
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, DesignWidth());
    EXPECT_GT(p.y, 0);
  }
}

}  // namespace
}  // namespace hokm::testing
