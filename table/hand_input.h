#pragma once
// The human's hand: a touch handler on every card and the drop target over the table. By the
// "click" setting a touch either plays the card at once (tap-to-play) or lets the card follow
// the finger until it is released over the table (drag-to-play). The gesture's state is one
// for the table, kept by the table screen, so only one card at a time is in play by touch; the
// controller's own plays (a tap by level, the timeout) reach the same state through its
// presenter.
#include "platform/math.h"
#include "platform/node.h"
#include "platform/ui/pointer.h"

namespace hokm {

class Camera;
class Card;
class CardView;
class GameManager;

// The human's gesture: the card held, where it lay, whether it may be laid.
struct HandTouch {
  Card* dragCard = nullptr;
  bool isInDragging = false;
  bool isPlacedOnSlot = false;
  bool isFingerDown = false;
  bool dropPermision = false;
  Card* lastCardSelected = nullptr;
  Vec3 lastItemSelectedFirstPosition{};
  // The not-allowed sign and the table's drop area; scene objects of the screen.
  Node* noPic = nullptr;
  Node* cardslot = nullptr;

  // `card` is held, taken up from `from`.
  void TakeUp(Card& card, Vec3 from, bool mayDrop);
  // The held card's play has started: nothing is held, and the finger is free.
  void Played();
};

// The table's touch state, or null without a table screen.
HandTouch* TableTouch();

class DragHandler : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IDragHandler,
                    public IEndDragHandler {
 public:
  CardView* card = nullptr;
  const Camera* _inputCamera = nullptr;
  bool isInDragCard = false;
  bool dragPermission = false;
  Vec3 _tempPos{};

  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  void TapToPlay(GameManager& gm, HandTouch& touch);
  // The card is taken up: enlarged under the drag parent, its legality known, its place kept.
  void TakeUp(GameManager& gm, HandTouch& touch, bool toast);
  void Finish(HandTouch& touch);
  bool MayMove(const GameManager& gm) const;
};

// The table area: a card released over it is played when it may be.
class CardSlot : public Component, public IDropHandler {
 public:
  void OnDrop(const PointerEvent& e) override;
};

// What a drop on the table does: the held card is played when everything allows it.
void DropOnTable(GameManager& gm, HandTouch& touch);

}  // namespace hokm
