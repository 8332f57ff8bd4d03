#pragma once
// A straight slide of a scene element: position, uniform scale and tilt change at constant rates
// over a given time, stepped every frame. The rates are worked out once when the slide starts,
// so a frame costs a multiply-add per component. The component only takes part in frames while
// it moves, so idle elements cost the frame loop nothing.
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace hokm {

// The world position of a node, and setting it: the node's position() and setPosition(), which
// are plain addition when every ancestor only translates.
Vec3 MotionPosition(const Node& n);
void SetMotionPosition(Node& n, Vec3 world);
// Moves `n` under `parent` keeping its world position and rotation.
void MoveUnder(Node& n, Node* parent);

// A straight slide, shared by the cards and every other mover: position, x/y scale and z
// rotation advance at rates worked out when it starts. Movers differ only in the tilt above which
// an angle is read as negative (350 as -10, so a turn near 0 goes the short way) and in whether
// the tilt the slide starts from is read so too.
struct Slide {
  Slide(float wrap, bool wrapsStart) : wrapAngle(wrap), wrapsStartAngle(wrapsStart) {}

  bool isInGoToPosition = false;
  Vec3 firstPosition{};
  Vec3 targetPosition{};
  Vec3 targetRotation{};
  float firstScale = 1;
  float targetScale = 1;
  float co_x = 0;
  float co_y = 0;
  float co_drawScale = 0;
  float co_rotate = 0;
  float _moveTime = 0;

  // Starts a slide of `n` from where it stands to `end` (world), x/y scale `scale` and z rotation
  // `endRotation` in `moveTime` (> 0) seconds. Returns the end rotation as the slide reaches it.
  float Begin(const Node& n, Vec3 end, float scale, float moveTime, float endRotation);
  // The same for a slide that is not stepped: only its end is set, the start is not read.
  float Aim(Vec3 end, float scale, float endRotation);
  // One frame: when the countdown runs out the slide stops on the target's x, y and scale (the
  // rotation stays as integrated).
  void Step(Node& n, float dt);

  float wrapAngle;
  bool wrapsStartAngle;
};

// The other movers read the end tilt alone against this.
inline constexpr float kMoveScriptWrapAngle = 270.0f;

class MoveScript : public Component, public Slide {
 public:
  MoveScript() : Slide(kMoveScriptWrapAngle, false) {}

  // Moves to `end` (world), reaching x/y scale `scale` and z rotation `endRotation` (degrees) in
  // `moveTime` seconds of game time. With no time the position and scale are set at once and the
  // rotation is left alone.
  Routine GoToPositionWithScale(Vec3 end, float scale, float moveTime, float endRotation);

  void Awake() override;
  // The per-frame step of a running slide.
  void Update() override;

 private:
  void Wake();
};

}  // namespace hokm
