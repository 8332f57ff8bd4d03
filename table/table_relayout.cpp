/*
 * Raises the human's hand clear of the strip at the canvas's bottom and carries cards along when
 * the table's anchors move. FitHandToStrip measures the overlap, then changes the anchor between
 * KeepPlacesBefore and KeepPlacesAfter. The first records the old anchor positions and where
 * things stand; the second reads the new positions and shifts each recorded thing with its nearest
 * anchor. kept_ and oldFrames_ carry that record between the two calls, so they must come as a
 * pair around the change.
 */
#include "table/table_relayout.h"

#include <algorithm>
#include <limits>

#include "platform/camera.h"
#include "platform/motion.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/card_sprite.h"

namespace hokm {

namespace {

void Place(Node& node, const Node& anchor) {
  SetMotionPosition(node, MotionPosition(anchor));
  node.setEulerAngles(anchor.eulerAngles());
}

// Room left between the hand's lowest corner and the strip, canvas units.
constexpr float kStripMargin = 8;

}  // namespace

// How far, in world units, the hand's lowest card corner lies below stripTop; negative when there
// is room to spare. All hand sizes are tried, so the lift need not change as cards are played.
float TableRelayout::HandBelowStrip(float stripTop, float& perUnit) {
  GameManager& t = table_;
  const Camera* cam = Camera::main();
  if (cam == nullptr) return 0;
  Node& parent = *t.player1CardPositionsParent;
  const Vec3 at = parent.localPosition, turned = parent.localEulerAngles;
  // The hand's slots are children of this parent, so it is put at seat 0 for the measuring and
  // restored afterwards.
  Place(parent, *t.firstPlayerHandPositionForHokm[0]);
  float lowest = std::numeric_limits<float>::max();
  for (int k = 1; k <= kCardsPerSuit; ++k)
    for (const Node* a : t.handCardsPosition[k])
      for (const float cx : {-kCardSize.x / 2, kCardSize.x / 2})
        for (const float cy : {-kCardSize.y / 2, kCardSize.y / 2})
          lowest = std::min(lowest, cam->WorldToScreenPoint(a->TransformPoint({cx, cy, 0})).y);
  parent.localPosition = at;
  parent.localEulerAngles = turned;
  // Screen height of one world unit, used to turn the screen distance into a world one.
  perUnit = cam->WorldToScreenPoint({0, 1, 0}).y - cam->WorldToScreenPoint({0, 0, 0}).y;
  return perUnit > 0 ? (stripTop - lowest) / perUnit : 0;
}

void TableRelayout::FitHandToStrip() {
  const CanvasStrip strip = GetCanvasStrip();
  // The same strip is fitted once; a changed one is measured again.
  if (!table_.SceneLinked() || fittedFor_ == strip) return;
  fittedFor_ = strip;
  // Without a strip at the bottom, the canvas's own lower edge cuts the world off.
  float perUnit = 0;
  const float below = HandBelowStrip(std::max(strip.bottom, 0.0f) + kStripMargin, perUnit);
  // The measure already includes the present lift, so it corrects that lift: 0.3 with -0.1 below
  // gives 0.2, and with -0.5 below it stops at 0, the original place.
  const float lift = std::max(0.0f, handLift_ + below);
  if (lift == handLift_) return;
  KeepPlacesBefore();
  table_.firstPlayerHandPositionForHokm[0]->localPosition.y += lift - handLift_;
  handLift_ = lift;
  liftOnCanvas_ = lift > 0 ? lift * perUnit / ContentScale() : 0;
  KeepPlacesAfter();
}

// Anchor positions in a fixed order, so that entry i before a change and entry i after it are the
// same anchor. The shared hand parent visits each seat in turn, as its slots have positions for a
// seat only while it stands there.
std::vector<Vec3> TableRelayout::LayoutFrames() {
  GameManager& t = table_;
  std::vector<Vec3> out;
  Node& parent = *t.player1CardPositionsParent;
  const Vec3 at = parent.localPosition, turned = parent.localEulerAngles;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    Place(parent, *t.firstPlayerHandPositionForHokm[seat]);
    for (const Node* a : seat == 0 ? t.player1CardPositions : t.anotherCardPositions)
      out.push_back(a->position());
    for (int k = 1; k <= kCardsPerSuit; ++k)
      for (const Node* a : seat == 0 ? t.handCardsPosition[k] : t.anotherhandCardsPosition[k])
        out.push_back(a->position());
  }
  parent.localPosition = at;
  parent.localEulerAngles = turned;
  for (const auto* list : {&t.firstPlayerHandPositionForHokm, &t.firstPlayerPlacePositionForHokm})
    for (const Node* a : *list) out.push_back(a->position());
  for (const auto* list : {&t.team1ResultPositions, &t.team2ResultPositions})
    for (const Node* a : *list) out.push_back(a->position());
  for (const Node* a : {t.randomPos, t.hokmPlace, t.centertr}) out.push_back(a->position());
  return out;
}

void TableRelayout::KeepPlacesBefore() {
  kept_.clear();
  if (!table_.SceneLinked()) return;
  oldFrames_ = LayoutFrames();
  auto keep = [this](Node& n, Slide* s) {
    // A target is recorded just for a card in mid-slide; one at rest has nothing to redirect.
    const bool sliding = s && s->isInGoToPosition;
    kept_.push_back(
        {&n, sliding ? s : nullptr, MotionPosition(n), sliding ? s->targetPosition : Vec3{}});
  };
  keep(*table_.player1CardPositionsParent, nullptr);
  for (CardView* v : table_.views)
    if (v) keep(v->node(), v);
  if (table_.hokmImage) keep(*table_.hokmImage, table_.hokmImageMove);
}

void TableRelayout::KeepPlacesAfter() {
  if (!table_.SceneLinked() || oldFrames_.empty()) return;
  const std::vector<Vec3> frames = LayoutFrames();
  // Keeps the offset from the nearest old anchor, and z as it was. A card at (1.0, 2.0) by an
  // anchor that goes from (0.9, 2.0) to (0.9, 2.5) lands at (1.0, 2.5).
  auto moved = [&](Vec3 p) {
    size_t best = 0;
    float bestD = -1;
    for (size_t i = 0; i < oldFrames_.size() && i < frames.size(); ++i) {
      const float dx = p.x - oldFrames_[i].x, dy = p.y - oldFrames_[i].y;
      if (const float d = dx * dx + dy * dy; bestD < 0 || d < bestD) bestD = d, best = i;
    }
    return Vec3{frames[best].x + p.x - oldFrames_[best].x,
                frames[best].y + p.y - oldFrames_[best].y, p.z};
  };
  for (const KeptPlace& k : kept_) {
    SetMotionPosition(*k.node, moved(k.position));
    // The target is mapped on its own, since it may lie by a different anchor than the card does
    // now.
    if (k.slide) k.slide->Retarget(*k.node, moved(k.target));
  }
  table_.ForgetAnchorPoses();
  kept_.clear();
  oldFrames_.clear();
}

}  // namespace hokm
