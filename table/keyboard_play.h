#pragma once
// The whole game by keyboard. Left and right move a visible focus across the human's legal cards
// that a tap could reach while seat 0 may play; the arrows (left and right at other times) to the
// nearest control in their direction on the screen among those a pointer could press now, in the
// topmost screen only (over the rules up and down scroll instead); Enter plays the card or
// presses the button, and the focus stays on it (or goes into the screen it opened, and back to
// it when that closes, as it does to a control the pointer pressed; to no control when a panel
// the game opened closes, and to the trump panel's choices when it comes up); the digits 1-7 choose
// the trump while the trump panel is up (5-7 the no-trump variants, when offered). Escape stays the
// back key of each screen. Lives for the whole run.
#include <vector>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

class Button;
class Card;
class GameManager;

class KeyboardPlay : public Component, public SingleInstance<KeyboardPlay> {
 public:
  void Awake() override;
  void Update() override;

  // What has the focus now, and the frame drawn round it (canvas units); for tests.
  const Card* focusedCard() const { return card_; }
  Button* focusedButton() const;
  // The frame's rectangle before its turn: lower left corner, width and height.
  bool frameShown(Rect& out) const;
  // Gives a control the focus, as the arrows would; for tests.
  void FocusOn(Button* b) { Focus(b); }

 private:
  // The buttons a pointer could press now: active, interactable and not covered, ordered top to
  // bottom, then in reading order.
  std::vector<Button*> ReachableButtons() const;
  std::vector<Card*> LegalCards(const GameManager& gm) const;
  void MoveCard(const std::vector<Card*>& legal, int step);
  // To the nearest control in that direction on the screen.
  void MoveButton(Vec2 dir);
  Button* Nearest(const std::vector<Button*>& buttons, Vec2 from, Vec2 dir);
  void Focus(Button* b);
  void FocusAfterPress(const std::vector<Button*>& reachable, Node* top, Vec2 was,
                       const Node* wasIn, bool wentAway);
  // The trump panel come up: its choices take the focus, as the player acts there next.
  void FocusTrumpPanel(const GameManager* gm);
  void ShowFrame();
  // The focus frame round a rectangle whose lower left corner is `origin`, turned by `degrees`.
  void Frame(Vec2 origin, float width, float height, float degrees);

  struct Opener {
    Node* screen;
    Button* opener;
    std::weak_ptr<void> life;
  };
  const Card* card_ = nullptr;
  Button* button_ = nullptr;
  std::weak_ptr<void> buttonLife_;
  bool pressed_ = false;       // the keyboard has pressed a control: it leads the focus
  bool trumpFocused_ = false;  // the trump panel showing now has had the focus given
  Node* top_ = nullptr;        // the topmost screen at the last look
  std::vector<Opener> openers_;
  Rect shownRect_;
  Node* frame_ = nullptr;
  std::vector<Node*> edges_;
};

}  // namespace hokm
