#pragma once
// The whole game by keyboard. Left and right move a visible focus across the human's legal cards
// that a tap could reach while seat 0 may play; up and down (and left and right at other times)
// across the buttons a pointer could press now (over the rules up and down scroll instead); Enter
// plays the card or presses the button; the digits 1-7 choose the trump while the trump panel is up
// (5-7 the no-trump variants, when offered). Escape stays the back key of each screen. Lives for
// the whole run.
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

  // What has the focus now; for tests.
  const Card* focusedCard() const { return card_; }
  Button* focusedButton() const;

 private:
  // The buttons a pointer could press now: active, interactable and not covered, ordered top to
  // bottom, then in reading order.
  std::vector<Button*> ReachableButtons() const;
  std::vector<Card*> LegalCards(const GameManager& gm) const;
  void MoveCard(const std::vector<Card*>& legal, int step);
  void MoveButton(int step);
  void ShowFrame();
  void Frame(Rect r);

  const Card* card_ = nullptr;
  Button* button_ = nullptr;
  std::weak_ptr<void> buttonLife_;
  Node* frame_ = nullptr;
  std::vector<Node*> edges_;
};

}  // namespace hokm
