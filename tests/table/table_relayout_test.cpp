// The table across turns of the canvas, with won tricks on the piles and the trump icon at rest:
// after each turn everything stands where the new layout puts it, whatever the turns before.
#include <cmath>
#include <vector>

#include "platform/canvas_shape.h"
#include "rules/game_manager.h"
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

}  // namespace
}  // namespace hokm::testing
