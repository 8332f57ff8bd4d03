#pragma once
// The view side of one card: which face and back pictures it shows, whether it lies face up,
// and its timed motions (a straight slide with scaling and tilting, a two-half flip, and the
// composite motions of dealing and playing). Scene graph only: the screen draws the pictures
// named here. The per-frame step runs in Update, before the routines waiting on it continue in
// that frame; the component takes part in frames only while it moves.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/motion.h"
#include "platform/routine.h"

namespace hokm {

class Card;
class TablePresenter;

// Cards read both the end tilt and the tilt they start from against this.
inline constexpr float kCardWrapAngle = 310.0f;

// The slide's fields serve the flip too: its two halves are slides about the y axis.
class CardView : public Component, public Slide {
 public:
  // `faceDir` holds one folder per face design, each with "<suit>_<number>.png".
  CardView(int suit, int number, std::string faceDir, int faceDesigns);

  int suit = 0;
  int number = 0;
  // The rule data of this card, linked by the table.
  Card* card = nullptr;
  // Sounds of the composite motions.
  TablePresenter* presenter = nullptr;

  // Pictures, relative to the asset folder: the face shown, the back shown, the card's own face
  // (design 0) and its faces for designs 1, 2, ...
  std::string image;
  std::string backImage;
  std::string initsprite;
  std::vector<std::string> cards;
  // The back lies over the face: the card is face down while it is shown.
  bool backShown = true;
  bool IsFaceUp() const { return !backShown; }

  bool isInRotateVaruk1 = false;
  bool isInRotateVaruk2 = false;
  float firstZRotation = 0;

  // Slide to `end` (world) with x/y scale `scale` and z rotation `endRotation` in `moveTime`.
  Routine GoToPositionWithScale(Vec3 end, float scale, float moveTime, float endRotation);
  // Shove sound, slide with a random tilt of -7..6 degrees, then flip face up.
  Routine PlaceCardFromOtherPlayer(Vec3 end, float scale, float moveTime);
  // Shove sound, slide with no tilt, then flip face up.
  Routine PutCardToSetHokm(Vec3 end, float scale, float moveTime);
  // Shove sound, slide to the hand slot with its tilt, then flip face up.
  Routine PutCardToHand(Vec3 end, float scale, float moveTime, float endRotation);
  // Flips: lift, turn edge-on, change picture, settle back where it was.
  Routine RotateToShowAnimation(float animTime);
  Routine RotateToBackAnimation(float animTime);
  void RotateToFront() { backShown = false; }
  void RotateToBack() { backShown = true; }
  // Lifted under the table's drag parent while the user holds it.
  void EnableDragMode();
  void DisableDragMode();
  // Re-reads the selected face and back designs.
  void onCardChanged();

  bool IsMoving() const { return isInGoToPosition || isInRotateVaruk1 || isInRotateVaruk2; }

  // The steps of the routines above, for a routine that moves several cards at once and waits
  // once for all of them. A slide or flip with no time is done at once and returns false.
  bool BeginSlide(Vec3 end, float scale, float moveTime, float endRotation);
  void EndSlide();
  bool BeginFlip(float animTime, bool show);
  void FlipHalfway(bool show);
  void EndFlip(bool show);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Routine Flip(float animTime, bool show);
  Routine Composite(Vec3 end, float scale, float moveTime, float endRotation);
  void ShowSide(bool show);
  void StepFrames();
  uint64_t designListener_ = 0;
  float endRotation_ = 0;
  float _flipTime = 0;
};

// Registers "CardView" with the scene-file loader:
//   {"type": "CardView", "suit": 0..3, "number": 0..12, "faceDir": "art/cards/faces",
//    "faceDesigns": 3}
void RegisterCardViewType();

}  // namespace hokm
