// Keyboard play on the table: the focus runs over legal cards only, Enter plays the focused
// card, the buttons take the focus by the up and down keys, and digits answer the trump panel.
#include "table/keyboard_play.h"

#include <set>

#include "table_fixture.h"

namespace hokm::testing {
namespace {

class Keys : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Node& root = Engine::Get().CreateRoot("Keyboard");
    keys_ = &root.AddComponent<KeyboardPlay>();
    Engine::Get().DontDestroyOnLoad(root);
  }
  static void Press(Key k) {
    PointerInput::Get().KeyDown(k);
    PointerInput::Get().KeyUp(k);
    Frames(1);
    PointerInput::Get().EndFrame();
  }
  KeyboardPlay* keys_ = nullptr;
};

TEST_F(Keys, TheFocusVisitsOnlyLegalCardsAndEnterPlaysIt) {
  Load("Game");
  ASSERT_TRUE(UntilHumanFollows());
  int legal = 0;
  for (Card* c : table().players[0].cards) legal += table().CanPlaceCard(*c);
  std::set<const Card*> seen;
  for (int i = 0; i < legal + 1; ++i) {
    Press(Key::Right);
    ASSERT_NE(keys_->focusedCard(), nullptr);
    EXPECT_TRUE(table().CanPlaceCard(*keys_->focusedCard()));
    seen.insert(keys_->focusedCard());
  }
  EXPECT_EQ(static_cast<int>(seen.size()), legal);  // and it wraps round
  const Card* chosen = keys_->focusedCard();
  Press(Key::Enter);
  EXPECT_FALSE(InHand(*chosen));
  EXPECT_EQ(keys_->focusedCard(), nullptr);
}

TEST_F(Keys, UpAndDownFocusButtonsAndEnterPressesTheFocusedOne) {
  OpenTableAtHumanTurn();
  Press(Key::Down);
  Button* b = keys_->focusedButton();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->node().activeInHierarchy());
  // The exit dialog covers the table: its buttons are then the only ones reachable.
  Press(Key::Back);
  HeadlessLoop::RunFor(1.0);
  Node& exit = *Engine::Get().FindRoot("TableCanvas")->Find("ExitPanel");
  ASSERT_TRUE(exit.activeSelf());
  for (int i = 0; i < 4; ++i) {
    Press(Key::Down);
    ASSERT_NE(keys_->focusedButton(), nullptr);
    bool inside = false;
    for (const Node* n = &keys_->focusedButton()->node(); n; n = n->parent()) inside |= n == &exit;
    EXPECT_TRUE(inside);
  }
  // Enter on the dialog's leave button leaves the table.
  for (int i = 0; i < 8 && keys_->focusedButton()->node().name() != "Leave"; ++i) Press(Key::Down);
  ASSERT_EQ(keys_->focusedButton()->node().name(), "Leave");
  Press(Key::Enter);
  EXPECT_TRUE(Until([] { return Engine::Get().activeScene() == "Home"; }, 30));
}

TEST_F(Keys, ADigitChoosesTheTrumpWhileThePanelShows) {
  Load("Game");
  // Seat 0 becomes hakem sooner or later; other hands are played by the computer choice.
  bool panel = false;
  for (int turns = 0; turns < 400 && !panel; ++turns) {
    ASSERT_TRUE(Until([this] {
      if (table().IsResultPanelShown()) table().startAfterDast();
      return table().IsHokmPanelShown() || table().HumanMayAct() || table().IsGameOverShown();
    }));
    if (table().IsGameOverShown()) break;
    if (table().IsHokmPanelShown()) {
      panel = true;
      break;
    }
    table().PlayHumanByLevel();
    Until([this] { return !table().HumanMayAct(); });
  }
  if (!panel) GTEST_SKIP() << "seat 0 was never hakem in this match";
  Press(Key::Digit3);
  EXPECT_FALSE(table().IsHokmPanelShown());
  ASSERT_TRUE(Until([this] { return table().hokm != CardType::None; }, 30));
  EXPECT_EQ(SuitIndex(table().hokm), 2);
}

}  // namespace
}  // namespace hokm::testing
