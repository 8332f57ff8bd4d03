// The table across turns of the canvas, with won tricks on the piles and the trump icon at rest:
// after each turn everything stands where the new layout puts it, whatever the turns before. And
// the landscape hand over the advert strip.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "rules/game_manager.h"
#include "table/card_sprite.h"
#include "table/ui_dump.h"
#include "table_fixture.h"

namespace hokm::testing {
namespace {

struct Turns {
  const char* name;
  std::vector<CanvasShape> shapes;
  // Turned while the trick just completed slides to its pile, rather than at rest.
  bool whileGathering;
};

const Turns kTurns[] = {
    {"ToLandscape", {CanvasShape::Landscape}, false},
    {"ToLandscapeAndBack", {CanvasShape::Landscape, CanvasShape::Portrait}, false},
    {"LandscapeTwice", {CanvasShape::Landscape, CanvasShape::Landscape}, false},
    {"ThereAndBackTwice",
     {CanvasShape::Landscape, CanvasShape::Portrait, CanvasShape::Landscape, CanvasShape::Portrait},
     false},
    {"ToLandscapeWhileGathering", {CanvasShape::Landscape}, true},
    {"ToLandscapeAndBackWhileGathering", {CanvasShape::Landscape, CanvasShape::Portrait}, true},
};

class Relayout : public TableFixture, public ::testing::WithParamInterface<Turns> {
 protected:
  void TearDown() override {
    SetCanvasShape(CanvasShape::Portrait);
    TableFixture::TearDown();
  }
  bool AnyMoving() {
    for (CardView* v : table().views)
      if (v->IsMoving()) return true;
    return false;
  }
  int Tricks() { return table().team1Score + table().team2Score; }
  // Seat 0's turns by its computer choice until a trick has been won; with `gathering`, stops
  // while that trick's cards still slide to their pile.
  bool PlayUntilATrickIsWon(bool gathering) {
    for (int turns = 0; turns < 20; ++turns) {
      if (!UntilHumanMayAct()) return false;
      if (Tricks() > 0) return true;
      if (!table().PlayHumanByLevel()) return false;
      if (gathering)
        if (Until([this] { return Tricks() > 0 && AnyMoving(); }, 30)) return true;
    }
    return false;
  }
  static void ExpectAt(const Vec3& p, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(p.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(p.y, want.y, 1e-3f) << what;
  }
};

TEST_P(Relayout, PilesTrumpIconAndHandStandInTheLayoutOfTheLastTurn) {
  OpenTableAtHumanTurn();
  ASSERT_TRUE(PlayUntilATrickIsWon(GetParam().whileGathering));
  for (CanvasShape shape : GetParam().shapes) SetCanvasShape(shape);
  ASSERT_TRUE(UntilHumanMayAct());
  ASSERT_TRUE(Until([this] { return !AnyMoving(); }));
  GameManager& t = table();

  // Every won trick on its own spot, four cards each, in the order the team took them.
  for (int team = 0; team < 2; ++team) {
    const Player& p = t.players[team];
    const int score = team == 0 ? t.team1Score : t.team2Score;
    ASSERT_EQ(t.wonCards[team].size(), static_cast<size_t>(4 * score));
    for (int j = 1; j <= score; ++j) {
      const Vec3 spot = MotionPosition(*t.GetResultPosition(p, j));
      for (int k = 0; k < 4; ++k)
        ExpectAt(MotionPosition(NodeOf(*t.wonCards[team][4 * (j - 1) + k])), spot,
                 "team " + std::to_string(team) + " trick " + std::to_string(j));
    }
  }
  ExpectAt(MotionPosition(*t.hokmImage), MotionPosition(*t.hokmPlace), "trump icon");

  // The hand anchor parent at one of the hand placements, and seat 0's cards on the anchors of
  // the human's placement.
  const Vec3 parent = MotionPosition(*t.player1CardPositionsParent);
  bool atAPlacement = false;
  for (const Node* placement : t.firstPlayerHandPositionForHokm) {
    const Vec3 q = MotionPosition(*placement);
    atAPlacement =
        atAPlacement || (std::abs(q.x - parent.x) < 1e-3f && std::abs(q.y - parent.y) < 1e-3f);
  }
  EXPECT_TRUE(atAPlacement) << "hand parent at " << parent.x << "," << parent.y;
  const auto& hand = t.players[0].cards;
  const int n = static_cast<int>(hand.size());
  const Vec3 at = t.firstPlayerHandPositionForHokm[0]->position();
  for (int i = 0; i < n; ++i) {
    const Vec3 local = t.GetHandPosition(n, i)->localPosition;
    ExpectAt(MotionPosition(NodeOf(*hand[i])), {at.x + local.x, at.y + local.y, 0},
             "hand card " + std::to_string(i));
  }
  std::string why;
  EXPECT_TRUE(t.CheckTable(&why)) << why;
}

std::string TurnsName(const ::testing::TestParamInfo<Turns>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryTurn, Relayout, ::testing::ValuesIn(kTurns), TurnsName);

// The landscape hand and the advert strip at the bottom edge: the hand rises to show whole
// above the strip, and above the canvas's lower edge whenever the strip is elsewhere or gone.
class HandAtTheStrip : public TableFixture {
 protected:
  static constexpr float kStrip = 170;
  void TearDown() override {
    SetCanvasStrip({});
    SetCanvasShape(CanvasShape::Portrait);
    TableFixture::TearDown();
  }
  bool AtRest() {
    Frames(2);
    return Until([this] {
      for (const Card* c : table().players[0].cards)
        if (table().ViewOf(*c).IsMoving()) return false;
      return true;
    });
  }
  // The lowest corner of seat 0's cards on the canvas.
  float HandBottom() {
    float lowest = DesignHeight();
    for (const Card* c : table().players[0].cards) {
      const Mat4 m = NodeOf(*c).LocalToWorld();
      for (const float cx : {-kCardSize.x / 2, kCardSize.x / 2})
        for (const float cy : {-kCardSize.y / 2, kCardSize.y / 2})
          lowest =
              std::min(lowest, Camera::main()->WorldToScreenPoint(m.TransformPoint({cx, cy, 0})).y);
    }
    return lowest;
  }
  void ExpectEveryCardTapped(const char* when) {
    LayoutCanvases();
    for (const Card* c : table().players[0].cards) {
      Vec2 tap;
      EXPECT_TRUE(CardTapPoint(NodeOf(*c), tap)) << when << ": card " << c->number;
    }
  }
  std::vector<Vec3> HandPlaces() {
    std::vector<Vec3> out;
    for (const Card* c : table().players[0].cards) out.push_back(MotionPosition(NodeOf(*c)));
    return out;
  }
  void ExpectSamePlaces(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << "card " << i;
      EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << "card " << i;
    }
  }
};

TEST_F(HandAtTheStrip, TheLandscapeHandRisesOverABottomStripAndGoesBackWithoutIt) {
  SetCanvasShape(CanvasShape::Landscape);
  OpenTableAtHumanTurn();
  ASSERT_TRUE(AtRest());
  Node& placement = *table().firstPlayerHandPositionForHokm[0];
  const Vec3 laid = placement.position();
  const std::vector<Vec3> places = HandPlaces();
  // Without a strip the landscape hand shows whole above the canvas's lower edge.
  ASSERT_GE(HandBottom(), 0);

  // A strip at the top shrinks the canvas and the world with it: the hand stays above the lower
  // edge, about where it stood.
  SetCanvasStrip({kStrip, 0});
  ASSERT_TRUE(AtRest());
  EXPECT_GE(HandBottom(), 0) << "a strip at the top";
  EXPECT_NEAR(placement.position().y, laid.y, 0.05f) << "a strip at the top";

  SetCanvasStrip({0, kStrip});
  ASSERT_TRUE(AtRest());
  EXPECT_GE(HandBottom(), kStrip);
  EXPECT_GT(placement.position().y, laid.y);
  // The drop area and the your-turn label keep clear of the risen hand: every card is tapped.
  ExpectEveryCardTapped("risen");
  const Vec3 risen = placement.position();
  const Vec3 dropArea = screen().cardslot.Get(&screen().node())->position();
  const Vec2 label =
      screen().yorturnTxt.Get(&screen().node())->GetComponent<RectTransform>()->anchoredPosition();

  // Turned to portrait and back with the strip showing: the hand rises again, as far, and what
  // rises with it rises once.
  SetCanvasShape(CanvasShape::Portrait);
  ASSERT_TRUE(AtRest());
  SetCanvasShape(CanvasShape::Landscape);
  ASSERT_TRUE(AtRest());
  EXPECT_GE(HandBottom(), kStrip);
  EXPECT_NEAR(placement.position().y, risen.y, 1e-4f);
  EXPECT_NEAR(screen().cardslot.Get(&screen().node())->position().y, dropArea.y, 1e-4f);
  EXPECT_NEAR(screen()
                  .yorturnTxt.Get(&screen().node())
                  ->GetComponent<RectTransform>()
                  ->anchoredPosition()
                  .y,
              label.y, 1e-3f);
  ExpectEveryCardTapped("turned back");

  SetCanvasStrip({});
  ASSERT_TRUE(AtRest());
  EXPECT_EQ(placement.position(), laid);
  ExpectSamePlaces(HandPlaces(), places);
  std::string why;
  EXPECT_TRUE(table().CheckTable(&why)) << why;
}

}  // namespace
}  // namespace hokm::testing
