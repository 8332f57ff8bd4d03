/*
 * Turns touches on the hand's cards into plays, through gesture state that the card handlers share
 * in the GameManager. A pointer down opens the gesture and fixes whether it may play. In tap mode
 * TapToPlay then runs the whole sequence at once; in drag mode OnDrag takes the card up on its
 * first permitted move and then follows the finger. DropOnTable marks the card as placed and
 * Finish reads that mark to decide whether the card goes back, so the drop has to come before the
 * end of the drag.
 */
#include "table/hand_input.h"

#include "persistence/data_base_handler.h"
#include "platform/camera.h"
#include "platform/motion.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/localized_text.h"
#include "table/table_texts.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {

constexpr float kWrongCardToastTime = 2;

// With no store open, a touch plays at once.
bool TapMode() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  return db == nullptr || db->GetCLICK();
}

void ShowNoPic(GameManager& gm, const Node& over) {
  if (gm.noPic == nullptr) return;
  gm.noPic->SetActive(true);
  gm.noPic->setPosition(over.position());
}

void HideNoPic(GameManager& gm) {
  if (gm.noPic && gm.noPic->activeSelf()) gm.noPic->SetActive(false);
}

}  // namespace

void DragHandler::Awake() {
  card = node().GetComponent<CardView>();
}

bool DragHandler::MayMove(const GameManager& gm) const {
  return card && card->card && gm.HumanMayAct() && gm.CanDrag(*card->card) && dragPermission;
}

void DragHandler::OnPointerDown(const PointerEvent&) {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || card == nullptr) return;
  if (gm->isFingerDown) {
    // A second finger: the gesture in progress cannot play any more, and its card goes back.
    dragPermission = false;
    gm->isFingerDown = false;
    if (gm->isInDragging) {
      if (gm->dragCard)
        SetMotionPosition(gm->ViewOf(*gm->dragCard).node(), gm->lastItemSelectedFirstPosition);
      gm->dragCard = nullptr;
      gm->isInDragging = false;
      isInDragCard = false;
    }
  } else {
    gm->isFingerDown = true;
    isInDragCard = false;
    // Refused while another card is still held; the answer stays fixed for this gesture, and
    // MayMove checks the table's state again on each use.
    dragPermission = gm->HumanMayAct() && !gm->isInDragging;
  }
  if (TapMode()) TapToPlay(*gm);
}

void DragHandler::TakeUp(GameManager& gm, bool toast) {
  Card& c = *card->card;
  gm.dragCard = &c;
  gm.isInDragging = true;
  isInDragCard = true;
  card->EnableDragMode();
  // Kept for the drop: DropOnTable refuses the card when this is false.
  gm.dropPermision = gm.CanPlaceCard(c);
  if (!gm.dropPermision) {
    ShowNoPic(gm, node());
    if (toast)
      if (ToastManager* t = ToastManager::Instance()) {
        if (IsEnglish())
          t->ShowToast(tabletext::kWrongCardEn, 1, kWrongCardToastTime);
        else
          t->ShowToast(tabletext::kWrongCardFa, 2, kWrongCardToastTime);
      }
  }
  gm.isPlacedOnSlot = false;
  gm.lastItemSelectedFirstPosition = MotionPosition(node());
  gm.lastCardSelected = &c;
}

// Runs a whole drag in one call. A card that breaks the rules still goes through it: TakeUp shows
// the sign and the toast, DropOnTable refuses, and Finish hides the sign and puts the card back.
void DragHandler::TapToPlay(GameManager& gm) {
  if (!MayMove(gm)) return;
  TakeUp(gm, true);
  Vec3 p = MotionPosition(node());
  if (gm.centertr) {
    const Vec3 centre = MotionPosition(*gm.centertr);
    p.x = centre.x;
    p.y = centre.y;
  }
  SetMotionPosition(node(), p);
  DropOnTable(gm);
  OnPointerUp({});
  Finish(gm);
}

void DragHandler::OnDrag(const PointerEvent& e) {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || TapMode() || !MayMove(*gm)) return;
  if (_inputCamera == nullptr) _inputCamera = Camera::main();
  const Vec3 w = e.WorldPosition(_inputCamera);
  _tempPos = {w.x, w.y, MotionPosition(node()).z};
  // Taken up before the first move, because TakeUp stores the place the card returns to.
  if (!isInDragCard) TakeUp(*gm, false);
  SetMotionPosition(node(), _tempPos);
  if (gm->noPic && gm->noPic->activeSelf()) gm->noPic->setPosition(node().position());
}

void DragHandler::OnEndDrag(const PointerEvent&) {
  if (GameManager* gm = GameManager::Instance()) Finish(*gm);
}

void DragHandler::Finish(GameManager& gm) {
  HideNoPic(gm);
  if (!dragPermission) return;
  // A card that DropOnTable accepted stays where the play takes it.
  if (!gm.isPlacedOnSlot && isInDragCard) {
    card->DisableDragMode();
    SetMotionPosition(node(), gm.lastItemSelectedFirstPosition);
  }
  isInDragCard = false;
  gm.dragCard = nullptr;
  gm.isInDragging = false;
}

void DragHandler::OnPointerUp(const PointerEvent&) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->isFingerDown) gm->isFingerDown = false;
}

void CardSlot::OnDrop(const PointerEvent&) {
  if (GameManager* gm = GameManager::Instance()) DropOnTable(*gm);
}

void DropOnTable(GameManager& gm) {
  Card* card = gm.lastCardSelected;
  if (card == nullptr || !gm.HumanMayAct() || !gm.isInDragging || gm.dragCard == nullptr ||
      gm.dragCard != card || !gm.dropPermision)
    return;
  gm.StartRoutine(gm.PlaceCard(card, false));
  gm.dragCard = nullptr;
  gm.isInDragging = false;
  gm.isPlacedOnSlot = true;
  gm.isFingerDown = false;
}

}  // namespace hokm
