#pragma once
// The table across a change of the canvas's shape: every card (and the trump icon and the hand
// parent), at rest or sliding, keeps its place relative to the nearest anchor of the layout. The
// places are taken while the old layout stands and given once the new one is set; the table
// controller asks for both through its presenter.
#include <vector>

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

 private:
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
};

}  // namespace hokm
