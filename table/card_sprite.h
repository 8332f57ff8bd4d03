#pragma once
// The picture of one card in the world: a sprite on the card's own node, so it follows the
// node's position, tilt and scale, and a flip about the vertical axis shows as the card
// narrowing to its edge and widening again. It shows the card view's face while the card lies
// face up and its back otherwise, re-read every frame, so a design chosen in the shop shows at
// once. Cards draw in scene order: a hand slot after the one before it, the trick over the
// hands, a held card over everything. On the human's turn after a lead, a card of the hand
// that may not be played shows dimmed (a setting); it still takes a tap, which is refused.
#include "platform/math.h"
#include "platform/node.h"

namespace hokm {

class CardView;
class SpriteRenderer;

// A card's size in world units before its scale; the pictures are 5:7.
inline constexpr Vec2 kCardSize{1.0f, 1.4f};

class CardSprite : public Component {
 public:
  // Adds the sprite (and a pointer box of the same size) to the card's node.
  void Awake() override;
  void Update() override { Refresh(); }
  // Takes the picture the card shows now.
  void Refresh();

  SpriteRenderer* sprite() const { return sprite_; }
  // Shown dimmed as a card that may not be played now.
  bool dimmed() const { return dimmed_; }

 private:
  CardView* view_ = nullptr;
  SpriteRenderer* sprite_ = nullptr;
  bool dimmed_ = false;
};

}  // namespace hokm
