/*
 * Shows one playing card and animates its slides, flips and drags. A motion routine pairs plain
 * steps around its waits: a Begin step works out rates per second, Update applies them frame by
 * frame, and an End step writes the exact final pose. Update thus only supplies the in-between
 * poses; with no rendering the motions leave it off, yet the waits still run. The pictures follow
 * the designs stored in the database and are chosen again whenever Core reports a card change.
 */
#include "rules/card_view.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "persistence/data_base_handler.h"
#include "platform/clock.h"
#include "platform/motion.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "rules/table_presenter.h"

namespace hokm {

namespace {

// The flip lifts the card this far up and to the right while it turns.
constexpr float kFlipLift = 0.3f;
constexpr float kFlipGrowth = 1.1f;
constexpr float kFlipQuarterTurn = 90.0f;
constexpr float kDragScale = 1.1f;
// Tilt of a card laid by a computer seat: whole degrees, -7 up to 6.
constexpr int kTiltMin = -7;
constexpr int kTiltMaxExclusive = 7;

std::string FacePicture(const std::string& dir, int design, int suit, int number) {
  return dir + "/" + std::to_string(design) + "/" + std::to_string(suit) + "_" +
         std::to_string(number) + ".png";
}

// A card's faces by design, named once per run: every match builds the deck anew.
const std::vector<std::string>& FacePictures(const std::string& dir, int designs, int suit,
                                             int number) {
  // The design count is part of the key, so decks with different counts never share a list. Map
  // entries stay put when others are added, so the returned reference remains valid. With 3
  // designs, suit 2, number 12, the list is dir/0/2_12.png, dir/1/2_12.png, dir/2/2_12.png.
  static std::map<std::tuple<std::string, int, int, int>, std::vector<std::string>> known;
  auto [it, added] = known.try_emplace({dir, designs, suit, number});
  if (added)
    for (int k = 0; k < std::max(designs, 1); ++k)
      it->second.push_back(FacePicture(dir, k, suit, number));
  return it->second;
}

}  // namespace

CardView::CardView(int suitIndex, int numberIndex, std::string faceDir, int faceDesigns)
    : Slide(kCardWrapAngle, true), suit(suitIndex), number(numberIndex) {
  // The list has at least one entry even for a count below 1, so front() is valid. Design 0
  // becomes the base picture and design k lands in cards[k - 1].
  const std::vector<std::string>& faces = FacePictures(faceDir, faceDesigns, suit, number);
  image = faces.front();
  cards.assign(faces.begin() + 1, faces.end());
}

void CardView::Awake() {
  // Kept before onCardChanged can overwrite image: it is the picture design 0 returns to.
  initsprite = image;
  onCardChanged();
  if (Core* core = Core::Instance())
    designListener_ = core->onCardChanged.Add(*this, [this] { onCardChanged(); });
  // A card at rest needs no Update; StepFrames switches it on for a motion.
  setEnabled(false);
}

void CardView::OnDestroy() {
  // An id of 0 means Awake found no Core and registered nothing.
  if (Core* core = Core::Instance(); core && designListener_ != 0)
    core->onCardChanged.Remove(designListener_);
}

void CardView::onCardChanged() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  const int back = db ? db->GetCurrCard() : 0;
  const int face = db ? db->GetCurrCardFront() : 0;
  // An index outside its catalog (one shrunk by an update) shows entry 0.
  if (const Core* core = Core::Instance(); core && !core->lstcards.empty()) {
    const bool inside = back >= 0 && static_cast<size_t>(back) < core->lstcards.size();
    backImage = core->lstcards[inside ? static_cast<size_t>(back) : 0].img;
  }
  // Design 0 and designs this card has no picture for both fall back to initsprite. With 4
  // designs, cards holds 3: face 3 shows cards[2], face 4 shows initsprite.
  if (face > 0 && static_cast<size_t>(face) <= cards.size())
    image = cards[face - 1];
  else
    image = initsprite;
}

// Returns false when there is no time to move in: the card is already at its end pose, and the
// caller must neither wait nor call EndSlide.
bool CardView::BeginSlide(Vec3 end, float scale, float moveTime, float endRotation) {
  Node& n = node();
  if (moveTime <= 0) {
    targetScale = scale;
    n.SetWorldPoseZ(end, endRotation);
    n.localScale.x = scale;
    n.localScale.y = scale;
    return false;
  }
  // Unseen, the slide's rates are never used: only its end is set.
  endRotation_ = Engine::Get().rendering() ? Begin(n, end, scale, moveTime, endRotation)
                                           : Aim(end, scale, endRotation);
  StepFrames();
  return true;
}

// Writes the end pose outright, because the frame steps may stop short of it or may not have run.
void CardView::EndSlide() {
  Node& n = node();
  isInGoToPosition = false;
  targetRotation = n.SetWorldPoseZ(targetPosition, endRotation_);
  n.localScale.x = targetScale;
  n.localScale.y = targetScale;
}

Routine CardView::GoToPositionWithScale(Vec3 end, float scale, float moveTime, float endRotation) {
  if (!BeginSlide(end, scale, moveTime, endRotation)) co_return;
  co_await WaitForSeconds{moveTime};
  EndSlide();
}

void CardView::ShowSide(bool show) {
  if (show)
    RotateToFront();
  else
    RotateToBack();
}

// Starts the first half of a flip, up to the edge-on pose. False means the side was switched at
// once and no further flip step may follow.
bool CardView::BeginFlip(float animTime, bool show) {
  Node& n = node();
  if (animTime <= 0) {
    ShowSide(show);
    return false;
  }
  const float half = animTime / 2;
  firstPosition = MotionPosition(n);
  targetPosition = firstPosition;
  targetPosition.x += kFlipLift;
  targetPosition.y += kFlipLift;
  firstScale = n.localScale.x;
  firstZRotation = n.eulerAngles().z;
  targetScale = firstScale * kFlipGrowth;
  // Rates per second over one half. For animTime 0.4, half is 0.2: the lift of 0.3 gives 1.5 units
  // per second and the quarter turn 450 degrees per second.
  co_x = (targetPosition.x - firstPosition.x) / half;
  co_y = (targetPosition.y - firstPosition.y) / half;
  co_drawScale = (targetScale - firstScale) / half;
  co_rotate = kFlipQuarterTurn / half;
  // The whole time, not half: the step never ends a half by itself; the flip's steps do.
  _moveTime = animTime;
  // Update counts _moveTime down, so the full duration is kept apart for FlipHalfway.
  _flipTime = animTime;
  isInRotateVaruk1 = true;
  isInRotateVaruk2 = false;
  StepFrames();
  return true;
}

// Switches the picture while the card is edge-on, then heads back. The return rates start from
// where the card really is, since frames seldom add up to exactly half the time.
void CardView::FlipHalfway(bool show) {
  Node& n = node();
  const float half = _flipTime / 2;
  isInRotateVaruk1 = false;
  ShowSide(show);
  const Vec3 now = MotionPosition(n);
  targetPosition = firstPosition;
  targetScale = firstScale;
  co_x = (firstPosition.x - now.x) / half;
  co_y = (firstPosition.y - now.y) / half;
  co_drawScale = (firstScale - n.localScale.x) / half;
  co_rotate = -kFlipQuarterTurn / half;
  _moveTime = _flipTime;
  isInRotateVaruk2 = true;
  StepFrames();
}

void CardView::StepFrames() {
  // Unseen, the in-between poses are skipped: each motion's end step sets its end values.
  if (Engine::Get().rendering()) setEnabled(true);
}

// Clears the x and y turn left over from the frame steps but keeps the tilt the card had before
// the flip.
void CardView::EndFlip(bool show) {
  Node& n = node();
  isInRotateVaruk2 = false;
  n.setEulerAngles({0, 0, firstZRotation});
  SetMotionPosition(n, firstPosition);
  n.localScale.x = firstScale;
  n.localScale.y = firstScale;
  if (show) n.localScale.z = firstScale;
}

Routine CardView::Flip(float animTime, bool show) {
  if (!BeginFlip(animTime, show)) co_return;
  co_await WaitForSeconds{animTime / 2};
  FlipHalfway(show);
  co_await WaitForSeconds{animTime / 2};
  EndFlip(show);
}

Routine CardView::RotateToShowAnimation(float animTime) {
  return Flip(animTime, true);
}

Routine CardView::RotateToBackAnimation(float animTime) {
  return Flip(animTime, false);
}

Routine CardView::Composite(Vec3 end, float scale, float moveTime, float endRotation) {
  if (presenter != nullptr) presenter->PlayShoveSound();
  // The slide must end first, because the flip takes the card's current pose as the one to return
  // to. Both last moveTime, so 0.3 takes 0.6 seconds in all.
  co_await GoToPositionWithScale(end, scale, moveTime, endRotation);
  co_await RotateToShowAnimation(moveTime);
}

Routine CardView::PlaceCardFromOtherPlayer(Vec3 end, float scale, float moveTime) {
  return Composite(end, scale, moveTime,
                   static_cast<float>(Random::Range(kTiltMin, kTiltMaxExclusive)));
}

Routine CardView::PutCardToSetHokm(Vec3 end, float scale, float moveTime) {
  return Composite(end, scale, moveTime, 0);
}

Routine CardView::PutCardToHand(Vec3 end, float scale, float moveTime, float endRotation) {
  return Composite(end, scale, moveTime, endRotation);
}

void CardView::Update() {
  Node& n = node();
  const float dt = Time::deltaTime();
  if (isInRotateVaruk1 || isInRotateVaruk2) {
    Vec3 p = MotionPosition(n);
    float s = n.localScale.x;
    Vec3 r = n.eulerAngles();
    _moveTime -= dt;
    p.x += co_x * dt;
    p.y += co_y * dt;
    s += co_drawScale * dt;
    r.y += co_rotate * dt;
    // A guard for when the time runs out before the routine's own step: it lands on the target and
    // stops this half.
    if (_moveTime <= 0) {
      (isInRotateVaruk1 ? isInRotateVaruk1 : isInRotateVaruk2) = false;
      p.x = targetPosition.x;
      p.y = targetPosition.y;
      s = targetScale;
      r.y = targetRotation.y;
    }
    n.localScale.x = s;
    n.localScale.y = s;
    SetMotionPosition(n, p);
    n.setEulerAngles(r);
  }
  if (isInGoToPosition) Step(n, dt);
  // Switches itself off once nothing moves; the next motion's StepFrames switches it on again.
  if (IsMoving())
    Engine::Get().HintAnimating();
  else
    setEnabled(false);
}

void CardView::EnableDragMode() {
  Node& n = node();
  n.localScale.x = kDragScale;
  n.localScale.y = kDragScale;
  GameManager* table = GameManager::Instance();
  if (table == nullptr || table->dragParent == nullptr) return;
  // Read before SetParent replaces it. The table holds this single slot for all cards, so only one
  // card can be dragged at a time.
  table->dragLastParent = n.parent();
  n.SetParent(table->dragParent, true);
  n.localPosition.z = 0;
}

void CardView::DisableDragMode() {
  Node& n = node();
  if (GameManager* table = GameManager::Instance(); table && table->dragLastParent)
    n.SetParent(table->dragLastParent, true);
  // Set after the change of parent, so the card ends at exactly 1 whatever that did to its scale.
  n.localScale.x = 1;
  n.localScale.y = 1;
}

void RegisterCardViewType() {
  RegisterComponentType(
      "CardView", [](Node& n, const nlohmann::json& j, const std::string&) -> std::string {
        const auto suit = j.find("suit");
        const auto number = j.find("number");
        // The integer test comes before the range test, so a string or a fraction such as 2.5 is
        // refused without being compared.
        if (suit == j.end() || !suit->is_number_integer() || *suit < 0 || *suit > 3)
          return "suit: expected 0..3";
        if (number == j.end() || !number->is_number_integer() || *number < 0 || *number > 12)
          return "number: expected 0..12";
        static const std::string kDefaultDir = "art/cards/faces";
        const auto dirAt = j.find("faceDir");
        if (dirAt != j.end() && !dirAt->is_string()) return "faceDir: expected a string";
        const std::string& dir =
            dirAt != j.end() ? dirAt->get_ref<const std::string&>() : kDefaultDir;
        const int designs = j.value("faceDesigns", 1);
        if (designs < 1) return "faceDesigns: expected at least 1";
        // Reached only after every check has passed, so a refused entry leaves the node without a
        // CardView.
        n.AddComponent<CardView>(suit->get<int>(), number->get<int>(), dir, designs);
        return {};
      });
}

}  // namespace hokm
