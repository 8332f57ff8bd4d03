#pragma once
// The table across a change of the canvas's shape: every card (and the trump icon and the hand
// parent), at rest or sliding, keeps its place relative to the nearest anchor of the layout. The
// places are taken while the old layout stands and given once the new one is set; the table
// controller asks for both through its presenter.
#include <optional>
#include <vector>

#include "platform/canvas_shape.h"
#include "platform/math.h"

namespace hokm {

class GameManager;
class Node;
struct Slide;

class TableRelayout {
 public:
  explicit TableRelayout(GameManager& table) : table_(table) {}

  void KeepPlacesBefore();
  void KeepPlacesAfter();

  // The human's hand placement rises as far as the widest hand needs to show whole above the
  // advert strip when it holds the canvas's bottom edge, else above that edge (the landscape
  // hand otherwise runs off it), and the cards go with it; a hand that shows whole stands where
  // the layout puts it. Asked every frame; works only when the strip or the canvas has changed.
  void FitHandToStrip();
  // The canvas turned: its layout put the placement back where the scene has it.
  void LayoutLaidAnew() { handLift_ = 0, liftOnCanvas_ = 0, fittedFor_.reset(); }
  // The hand's rise in the canvas's own units (before the canvas is shrunk for the strip), for
  // what stands over the hand on the canvas to rise with it.
  float HandLiftOnCanvas() const { return liftOnCanvas_; }
  // The same in world units, for what stands over the hand in the world.
  float HandLift() const { return handLift_; }

 private:
  // How far below the strip's upper edge the lowest corner of seat 0's widest hand reaches, in
  // world units, with the placement where it stands now; `perUnit` gets the canvas units (as
  // shown) per world unit.
  float HandBelowStrip(float stripTop, float& perUnit);
  // The world positions of every anchor of the layout standing now, the hand anchors once for
  // each of the four hand placements.
  std::vector<Vec3> LayoutFrames();

  struct KeptPlace {
    Node* node;
    Slide* slide;
    Vec3 position, target;
  };
  GameManager& table_;
  std::vector<Vec3> oldFrames_;
  std::vector<KeptPlace> kept_;
  // How far the human's hand placement stands above the layout's, world units.
  float handLift_ = 0, liftOnCanvas_ = 0;
  std::optional<CanvasStrip> fittedFor_;
};

}  // namespace hokm
