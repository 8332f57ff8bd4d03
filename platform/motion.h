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
// One frame of a slide, shared by the cards and every other mover: position, x/y scale and z
// rotation advance at their rates; when the countdown runs out the slide stops on the target's
// x, y and scale (the rotation stays as integrated).
void StepSlide(Node& n, float dt, float& moveTime, bool& sliding, Vec3 target, float targetScale,
               float coX, float coY, float coScale, float coRotate);
// Moves `n` under `parent` keeping its world position and rotation.
void MoveUnder(Node& n, Node* parent);

// Angles above this are read as negative (350 as -10), so an element near 0 turns the short way.
inline constexpr float kMoveScriptWrapAngle = 270.0f;

class MoveScript : public Component {
 public:
  bool isInGoToPosition = false;
  Vec3 firstPosition{};
  Vec3 targetPosition{};
  Vec3 targetRotation{};
  float targetScale = 1;
  float co_drawScale = 0;
  float co_x = 0;
  float firstScale = 1;
  float co_y = 0;
  float _moveTime = 0;
  float co_rotate = 0;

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
