// The human's hand on the table scene, touched through the pointer as the window sends it.
#include "table/hand_input.h"

#include "table/table_texts.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

// Sends pointer events to the human's hand and checks where the card ends up, in two modes: a tap
// lays a legal card at once, a drag lays it on release over the table. A test brings the table to
// a turn, sets the mode, picks a card and notes its place before the first touch, then compares
// after the touch. ExpectBackInHand is the shared check for a refused card, covering both the card
// and the touch state left behind. The closing tests try cards that may not be taken at all, by
// tap and by drag.
class HandInput : public TableFixture {
 protected:
  void UseTapToPlay(bool on) { db().setCLICK(on); }
  // Whether the card lies where it lay in the hand, under its hand slot, at its hand size.
  void ExpectBackInHand(const Card& c, Vec3 where, Node* parent) {
    const Node& n = NodeOf(c);
    EXPECT_TRUE(InHand(c));
    EXPECT_FALSE(OnTable(c));
    EXPECT_EQ(n.parent(), parent);
    // Only x and y are compared, so a change in depth alone passes.
    EXPECT_NEAR(MotionPosition(n).x, where.x, 1e-4f);
    EXPECT_NEAR(MotionPosition(n).y, where.y, 1e-4f);
    // A dragged card is enlarged to 1.1, so a scale of 1 shows that the enlargement was undone.
    EXPECT_FLOAT_EQ(n.localScale.x, 1);
    EXPECT_FALSE(screen().touch().isInDragging);
    EXPECT_EQ(screen().touch().dragCard, nullptr);
    EXPECT_FALSE(screen().touch().noPic->activeSelf());
  }
};

TEST_F(HandInput, TapModeALegalCardIsAtTheTableCentreAndPlayingAtOnce) {
  OpenTableAtHumanTurn();
  UseTapToPlay(true);
  Card* c = LegalCard();
  ASSERT_NE(c, nullptr);
  // Read before Down, because the card leaves this point during the touch.
  const Vec2 p = TapPoint(*c);
  Down(p);
  // Within the touch itself: the card has left the hand for the trick, at the table centre.
  const Vec2 centre = TableCentre();
  const Vec2 at = Camera::main()->WorldToScreenPoint(MotionPosition(NodeOf(*c)));
  EXPECT_NEAR(at.x, centre.x, 0.5f);
  EXPECT_NEAR(at.y, centre.y, 0.5f);
  EXPECT_TRUE(OnTable(*c));
  EXPECT_FALSE(InHand(*c));
  EXPECT_TRUE(table().gameLock);
  EXPECT_EQ(NodeOf(*c).parent(), table().fieldParent);
  EXPECT_TRUE(screen().touch().isPlacedOnSlot);
  // The pointer is still held here: the touch counts as finished once the card is laid, and the
  // later Up must change nothing.
  EXPECT_FALSE(screen().touch().isFingerDown);
  Up(p);
  EXPECT_TRUE(OnTable(*c));
}

TEST_F(HandInput, TapModeAnIllegalCardStaysWithTheWrongCardToastInEitherLanguage) {
  struct Case {
    bool english;
    const char* text;
    // A function rather than a colour, because the colours are members of the toast, which is
    // fetched only after the tap.
    Color (*colour)(const ToastManager&);
  };
  const Case cases[] = {
      {true, "Incorrect card!", [](const ToastManager& t) { return t.greenColor; }},
      {false, tabletext::kWrongCardFa, [](const ToastManager& t) { return t.redColor; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.english ? "English" : "Farsi");
    // The framework has already run SetUp once and will run TearDown once more after the body, so
    // the fixture has to bear a second SetUp and a second TearDown. The pair inside the loop gives
    // each language a fresh table.
    SetUp();
    SetEnglish(k.english);
    Load("Game");
    ASSERT_TRUE(UntilHumanFollows());
    UseTapToPlay(true);
    Card* c = IllegalCard();
    // Place and slot are noted before the tap; read afterwards they would only be compared with
    // themselves.
    const Vec3 where = MotionPosition(NodeOf(*c));
    Node* slot = NodeOf(*c).parent();
    Tap(TapPoint(*c));
    ExpectBackInHand(*c, where, slot);
    EXPECT_FALSE(table().gameLock);
    ToastManager* toast = ToastManager::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isActive());
    EXPECT_EQ(toast->lastText(), k.text);
    EXPECT_EQ(toast->text.Get(&toast->node())->color, k.colour(*toast));
    TearDown();
  }
  // Byte for byte as the table stores it, already shaped.
  EXPECT_STREQ(tabletext::kWrongCardFa,
               "\xEF\xBA\xAF\xEF\xBA\x8E\xEF\xBA\xA0\xEF\xBB\xA3\xEF\xBA\xAE\xEF\xAF\xBF\xEF\xBB"
               "\x8F \xEF\xBA\x95\xEF\xBA\xAD\xEF\xBA\x8E\xEF\xAE\x90");
}

TEST_F(HandInput, TapModeDraggingMovesNothing) {
  Load("Game");
  ASSERT_TRUE(UntilHumanFollows());
  UseTapToPlay(true);
  Card* c = IllegalCard();
  const Vec3 where = MotionPosition(NodeOf(*c));
  const Vec2 from = TapPoint(*c);
  Down(from);
  for (int k = 1; k <= 8; ++k) {
    // Eighths of the way: k = 1 gives 0.125, k = 8 gives 1, the centre itself. Without the cast, k
    // / 8 would be integer division and give 0 up to k = 7.
    Move(from + (TableCentre() - from) * (static_cast<float>(k) / 8));
    EXPECT_NEAR(MotionPosition(NodeOf(*c)).y, where.y, 1e-4f);
  }
  Up(TableCentre());
  ExpectBackInHand(*c, where, NodeOf(*c).parent());
}

TEST_F(HandInput, DragModeALegalCardFollowsTheFingerAndIsPlayedOverTheTable) {
  OpenTableAtHumanTurn();
  UseTapToPlay(false);
  Card* c = LegalCard();
  const Vec2 from = TapPoint(*c);
  const Vec2 to = TableCentre();
  Down(from);
  Move(from + Vec2{0, 60});
  Move(to);
  // While held, the card hangs under the drag parent and not under its hand slot.
  EXPECT_EQ(NodeOf(*c).parent(), table().dragParent);
  EXPECT_FLOAT_EQ(NodeOf(*c).localScale.x, 1.1f);
  const Vec2 at = Camera::main()->WorldToScreenPoint(MotionPosition(NodeOf(*c)));
  EXPECT_NEAR(at.x, to.x, 0.5f);
  EXPECT_NEAR(at.y, to.y, 0.5f);
  // Being over the table is not enough: the card is played by the release, hence this check before
  // Up and the opposite one after it.
  EXPECT_FALSE(OnTable(*c));
  Up(to);
  EXPECT_TRUE(OnTable(*c));
  EXPECT_TRUE(table().gameLock);
  EXPECT_FALSE(screen().touch().isInDragging);
}

TEST_F(HandInput, DragModeAnIllegalCardShowsTheSignAndGoesBackWithoutAToast) {
  Load("Game");
  ASSERT_TRUE(UntilHumanFollows());
  UseTapToPlay(false);
  Card* c = IllegalCard();
  const Vec3 where = MotionPosition(NodeOf(*c));
  Node* slot = NodeOf(*c).parent();
  const Vec2 from = TapPoint(*c);
  Down(from);
  Move(from + Vec2{0, 60});
  Move(TableCentre());
  // The sign shows while the card is held over the table; ExpectBackInHand then checks that the
  // release hid it.
  EXPECT_TRUE(screen().touch().noPic->activeSelf());
  EXPECT_FALSE(ToastManager::Instance()->isActive());
  Up(TableCentre());
  ExpectBackInHand(*c, where, slot);
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(HandInput, DragModeATapOrAReleaseOffTheTablePlaysNothing) {
  OpenTableAtHumanTurn();
  UseTapToPlay(false);
  Card* c = LegalCard();
  const Vec3 where = MotionPosition(NodeOf(*c));
  Node* slot = NodeOf(*c).parent();
  Tap(TapPoint(*c));
  ExpectBackInHand(*c, where, slot);
  // Up into the header, far from the table area.
  Drag(TapPoint(*c), {540, 1880});
  ExpectBackInHand(*c, where, slot);
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(HandInput, ASecondFingerCancelsTheDragAndTheCardCannotBePlayedByIt) {
  OpenTableAtHumanTurn();
  UseTapToPlay(false);
  Card* a = LegalCard();
  // Takes the other end of the hand when the legal card is at the front, so the two cards differ
  // as long as the hand holds at least two.
  Card* b = table().players[0].cards.front() == a ? table().players[0].cards.back()
                                                  : table().players[0].cards.front();
  const Vec3 where = MotionPosition(NodeOf(*a));
  Node* slot = NodeOf(*a).parent();
  const Vec2 from = TapPoint(*a);
  // Both points are taken while the hand is at rest, before the first finger moves a card.
  const Vec2 second = TapPoint(*b);
  Down(from, 0);
  Move(from + Vec2{0, 80}, 0);
  Move(TableCentre(), 0);
  Down(second, 1);
  // The held card jumped back to its place in the hand...
  EXPECT_NEAR(MotionPosition(NodeOf(*a)).y, where.y, 1e-4f);
  EXPECT_FALSE(screen().touch().isInDragging);
  // ...still follows the first finger, and is not taken over the table.
  Move(TableCentre() + Vec2{0, 40}, 0);
  // More than a whole unit above its place, far beyond the 1e-4 tolerance: the card moves with the
  // finger although isInDragging is already false.
  EXPECT_GT(MotionPosition(NodeOf(*a)).y, where.y + 1);
  // The first finger lifts over the table, where an uncancelled drag would have played the card.
  Up(TableCentre(), 0);
  Up(second, 1);
  ExpectBackInHand(*a, where, slot);
  EXPECT_TRUE(InHand(*b));
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(HandInput, NoCardIsTakenWhileTheHumanMayNotAct) {
  struct Case {
    const char* when;
    // Takes the table as an argument, since each run opens its own.
    std::function<bool(GameManager&)> moment;
  };
  const Case cases[] = {
      {"a computer seat is to play",
       [](GameManager& t) {
         return t.isGameStarted && t.currentPlayerNumber != 0 && !t.isOurTurn;
       }},
      {"the trick is being gathered",
       [](GameManager& t) { return t.gameLock && t.fieldCards.size() == 4; }},
      // The card has landed and the turn has passed, while isOurTurn is still set.
      {"half a second after the human's card landed",
       [](GameManager& t) {
         return t.isOurTurn && !t.gameLock && t.isGameStarted && t.currentPlayerNumber == 1;
       }},
  };
  for (const Case& k : cases)
    for (bool tap : {true, false}) {
      SCOPED_TRACE(std::string(k.when) + (tap ? ", tap" : ", drag"));
      SetUp();
      OpenTableAtHumanTurn();
      // Tap mode serves only to reach the moment; the mode under test is set once it has come.
      UseTapToPlay(true);
      // Seat 0 plays its turns by tap until the moment comes.
      ASSERT_TRUE(Until([&] {
        if (table().IsHokmPanelShown()) table().HokmButton(0);
        if (table().IsResultPanelShown()) table().startAfterDast();
        // Tested before the tap below, so the table is left standing in the wanted moment instead
        // of being played past it.
        if (k.moment(table())) return true;
        if (table().HumanMayAct()) Tap(TapPoint(*LegalCard()));
        return false;
      }));
      UseTapToPlay(tap);
      // Sizes of hand and trick are compared, so a card taken by any of the attempts below would
      // show.
      const size_t held = table().players[0].cards.size();
      const size_t trick = table().fieldCards.size();
      // Loops over a copy: a card wrongly played would leave the real hand and invalidate the
      // iteration.
      for (Card* c : std::vector<Card*>(table().players[0].cards)) {
        Vec2 p{};
        LayoutCanvases();
        // A card with no point to touch is passed over.
        if (!CardTapPoint(NodeOf(*c), p)) continue;
        if (tap)
          Tap(p);
        else
          Drag(p, TableCentre());
      }
      EXPECT_EQ(table().players[0].cards.size(), held);
      EXPECT_EQ(table().fieldCards.size(), trick);
      EXPECT_FALSE(screen().touch().isInDragging);
      TearDown();
    }
}

TEST_F(HandInput, ACardOfAComputerSeatIsNeverTaken) {
  OpenTableAtHumanTurn();
  // Both modes run on the same table, so the second pass relies on the first having left the turn
  // with the human.
  for (bool tap : {true, false}) {
    UseTapToPlay(tap);
    Card* theirs = table().players[1].cards.front();
    const Vec3 where = MotionPosition(NodeOf(*theirs));
    const Vec2 p = Camera::main()->WorldToScreenPoint(where);
    if (tap)
      Tap(p);
    else
      Drag(p, TableCentre());
    // Compared exactly, without the tolerance used for the human's cards, as the touch should not
    // move this card at all.
    EXPECT_EQ(MotionPosition(NodeOf(*theirs)).x, where.x);
    EXPECT_FALSE(OnTable(*theirs));
    EXPECT_TRUE(table().HumanMayAct());
  }
}

}  // namespace
}  // namespace hokm::testing
