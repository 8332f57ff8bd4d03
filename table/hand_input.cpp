/*
 * Turns touches on the human's cards into plays, with the gesture kept in the one HandTouch of the
 * table screen. In tap mode OnPointerDown does it all: the card is taken up, moved to the centre,
 * dropped and finished. In drag mode pointer down only grants permission, the first OnDrag takes
 * the card up, CardSlot::OnDrop plays it and OnEndDrag finishes. Both modes play through
 * DropOnTable, and Finish sends back a card that was not played.
 */
#include "table/hand_input.h"

#include "persistence/data_base_handler.h"
#include "platform/camera.h"
#include "platform/motion.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/localized_text.h"
#include "table/table_screen.h"
#include "table/table_texts.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {

constexpr float kWrongCardToastTime = 2;

// Without a database handler the table plays by tap.
bool TapMode() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  return db == nullptr || db->GetCLICK();
}

void ShowNoPic(HandTouch& touch, const Node& over) {
  if (touch.noPic == nullptr) return;
  touch.noPic->SetActive(true);
  touch.noPic->setPosition(over.position());
}

void HideNoPic(HandTouch& touch) {
  if (touch.noPic && touch.noPic->activeSelf()) touch.noPic->SetActive(false);
}

}  // namespace

void HandTouch::TakeUp(Card& card, Vec3 from, bool mayDrop) {
  dragCard = &card;
  isInDragging = true;
  dropPermision = mayDrop;
  isPlacedOnSlot = false;
  lastItemSelectedFirstPosition = from;
  lastCardSelected = &card;
}

// lastCardSelected is kept, but with dragCard null and isInDragging false a second drop of the
// same card is refused.
void HandTouch::Played() {
  dragCard = nullptr;
  isInDragging = false;
  isPlacedOnSlot = true;
  isFingerDown = false;
}

HandTouch* TableTouch() {
  TableScreen* screen = TableScreen::Instance();
  return screen ? &screen->touch() : nullptr;
}

void DragHandler::Awake() {
  card = node().GetComponent<CardView>();
}

// The order matters: the card pointers are tested before CanDrag dereferences them. Whether the
// card may be laid is not asked here; TakeUp finds that out.
bool DragHandler::MayMove(const GameManager& gm) const {
  return card && card->card && gm.HumanMayAct() && gm.CanDrag(*card->card) && dragPermission;
}

void DragHandler::OnPointerDown(const PointerEvent&) {
  GameManager* gm = GameManager::Instance();
  HandTouch* touch = TableTouch();
  if (gm == nullptr || touch == nullptr || card == nullptr) return;
  if (touch->isFingerDown) {
    // A second finger: the gesture in progress cannot play any more, and its card goes back.
    dragPermission = false;
    touch->isFingerDown = false;
    if (touch->isInDragging) {
      if (touch->dragCard)
        SetMotionPosition(gm->ViewOf(*touch->dragCard).node(),
                          touch->lastItemSelectedFirstPosition);
      // With no dragCard, DropOnTable refuses the card even if its finger is later released over
      // the table.
      touch->dragCard = nullptr;
      touch->isInDragging = false;
      isInDragCard = false;
    }
  } else {
    touch->isFingerDown = true;
    isInDragCard = false;
    // A card already held, by touch or through HandTouch::TakeUp, keeps this one from moving.
    dragPermission = gm->HumanMayAct() && !touch->isInDragging;
  }
  if (TapMode()) TapToPlay(*gm, *touch);
}

// Call only after MayMove has passed, since the card is dereferenced unchecked. A card that may
// not be laid is still taken up, with dropPermision false, so that the player sees the refusal.
void DragHandler::TakeUp(GameManager& gm, HandTouch& touch, bool toast) {
  Card& c = *card->card;
  touch.dragCard = &c;
  touch.isInDragging = true;
  isInDragCard = true;
  card->EnableDragMode();
  touch.dropPermision = gm.CanPlaceCard(c);
  if (!touch.dropPermision) {
    ShowNoPic(touch, node());
    if (toast)
      if (ToastManager* t = ToastManager::Instance()) {
        if (IsEnglish())
          t->ShowToast(tabletext::kWrongCardEn, 1, kWrongCardToastTime);
        else
          t->ShowToast(tabletext::kWrongCardFa, 2, kWrongCardToastTime);
      }
  }
  touch.isPlacedOnSlot = false;
  touch.lastItemSelectedFirstPosition = MotionPosition(node());
  touch.lastCardSelected = &c;
}

void DragHandler::TapToPlay(GameManager& gm, HandTouch& touch) {
  if (!MayMove(gm)) return;
  TakeUp(gm, touch, true);
  Vec3 p = MotionPosition(node());
  // Only x and y change, so the card keeps its own depth. Without a centre it stays where it is
  // and is still played, as DropOnTable does not look at positions.
  if (gm.centertr) {
    const Vec3 centre = MotionPosition(*gm.centertr);
    p.x = centre.x;
    p.y = centre.y;
  }
  SetMotionPosition(node(), p);
  DropOnTable(gm, touch);
  // Played frees the finger only for a card that was laid. After a refused one this does it;
  // otherwise the next touch would count as a second finger.
  OnPointerUp({});
  Finish(touch);
}

void DragHandler::OnDrag(const PointerEvent& e) {
  GameManager* gm = GameManager::Instance();
  HandTouch* touch = TableTouch();
  if (gm == nullptr || touch == nullptr || TapMode() || !MayMove(*gm)) return;
  if (_inputCamera == nullptr) _inputCamera = Camera::main();
  const Vec3 w = e.WorldPosition(_inputCamera);
  _tempPos = {w.x, w.y, MotionPosition(node()).z};
  // Must come before the card is first moved: TakeUp records the place to return to. isInDragCard
  // keeps later drag events from overwriting it.
  if (!isInDragCard) TakeUp(*gm, *touch, false);
  SetMotionPosition(node(), _tempPos);
  if (touch->noPic && touch->noPic->activeSelf()) touch->noPic->setPosition(node().position());
}

void DragHandler::OnEndDrag(const PointerEvent&) {
  if (GameManager::Instance() == nullptr) return;
  if (HandTouch* touch = TableTouch()) Finish(*touch);
}

void DragHandler::Finish(HandTouch& touch) {
  HideNoPic(touch);
  // Without permission the shared state may belong to another card's gesture, so it is left alone.
  if (!dragPermission) return;
  if (!touch.isPlacedOnSlot && isInDragCard) {
    card->DisableDragMode();
    SetMotionPosition(node(), touch.lastItemSelectedFirstPosition);
  }
  isInDragCard = false;
  touch.dragCard = nullptr;
  touch.isInDragging = false;
}

void DragHandler::OnPointerUp(const PointerEvent&) {
  if (GameManager::Instance() == nullptr) return;
  if (HandTouch* touch = TableTouch(); touch && touch->isFingerDown) touch->isFingerDown = false;
}

void CardSlot::OnDrop(const PointerEvent&) {
  GameManager* gm = GameManager::Instance();
  HandTouch* touch = TableTouch();
  if (gm && touch) DropOnTable(*gm, *touch);
}

// The turn is checked again here because it may have passed while the card was held.
void DropOnTable(GameManager& gm, HandTouch& touch) {
  Card* card = touch.lastCardSelected;
  if (card == nullptr || !gm.HumanMayAct() || !touch.isInDragging || touch.dragCard == nullptr ||
      touch.dragCard != card || !touch.dropPermision)
    return;
  gm.StartRoutine(gm.PlaceCard(card, false));
  // Sets isPlacedOnSlot, which stops Finish from moving the card back to the hand.
  touch.Played();
}

}  // namespace hokm
