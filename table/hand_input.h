#pragma once
// The human's hand: a touch handler on every card and the drop target over the table. By the
// "click" setting a touch either plays the card at once (tap-to-play) or lets the card follow
// the finger until it is released over the table (drag-to-play). The gesture's state lives in
// the table controller, so only one card at a time is in play by touch, and the timeout play
// clears the same state.
#include "platform/math.h"
#include "platform/node.h"
#include "platform/ui/pointer.h"

namespace hokm {

class Camera;
class CardView;
class GameManager;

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
  void TapToPlay(GameManager& gm);
  // The card is taken up: enlarged under the drag parent, its legality known, its place kept.
  void TakeUp(GameManager& gm, bool toast);
  void Finish(GameManager& gm);
  bool MayMove(const GameManager& gm) const;
};

// The table area: a card released over it is played when it may be.
class CardSlot : public Component, public IDropHandler {
 public:
  void OnDrop(const PointerEvent& e) override;
};

// What a drop on the table does: the held card is played when everything allows it.
void DropOnTable(GameManager& gm);

}  // namespace hokm
