/*
 * Moves nodes in a straight line, frame by frame or in one jump at the end. GoToPositionWithScale
 * works out the rates through Begin and then sleeps for the move time, while Update calls Step on
 * each frame the component is enabled. Both share isInGoToPosition: whichever finishes first
 * clears it, and the next Update switches the component off.
 */
#include "platform/motion.h"

#include "platform/clock.h"

namespace hokm {

Vec3 MotionPosition(const Node& n) {
  return n.position();
}

void SetMotionPosition(Node& n, Vec3 world) {
  n.setPosition(world);
}

void MoveUnder(Node& n, Node* parent) {
  if (n.parent() == parent) return;
  Vec3 position, rotation;
  // Read before the parent changes, because the same local values give another world pose under
  // the new one.
  n.GetWorldPose(position, rotation);
  n.SetParent(parent, false);
  n.SetWorldPose(position, rotation);
}

void MoveScript::Awake() {
  setEnabled(false);
}

void MoveScript::Wake() {
  // Unseen, the in-between poses are skipped: the routine's end sets the end values.
  if (Engine::Get().rendering()) setEnabled(true);
}

Routine MoveScript::GoToPositionWithScale(Vec3 end, float scale, float moveTime,
                                          float endRotation) {
  Node& n = node();
  if (moveTime <= 0) {
    targetScale = scale;
    SetMotionPosition(n, end);
    n.localScale.x = scale;
    n.localScale.y = scale;
    co_return;
  }
  Begin(n, end, scale, moveTime, endRotation);
  Wake();
  co_await WaitForSeconds{moveTime};
  if (isInGoToPosition) {
    if (!enabled()) {
      // Not stepped: the tilt is turned all at once.
      Vec3 r = n.eulerAngles();
      r.z += co_rotate * moveTime;
      n.setEulerAngles(r);
    }
    // The countdown can miss zero by a rounding step when time jumps; end where the step would.
    Vec3 p = MotionPosition(n);
    p.x = targetPosition.x;
    p.y = targetPosition.y;
    SetMotionPosition(n, p);
    n.localScale.x = targetScale;
    n.localScale.y = targetScale;
  }
  isInGoToPosition = false;
}

void MoveScript::Update() {
  if (!isInGoToPosition) {
    setEnabled(false);
    return;
  }
  Engine::Get().HintAnimating();
  Step(node(), Time::deltaTime());
}

float Slide::Begin(const Node& n, Vec3 end, float scale, float moveTime, float endRotation) {
  endRotation = Aim(end, scale, endRotation);
  firstPosition = MotionPosition(n);
  // Only the x scale is read, and Step writes the result to both axes, so unequal scales become
  // uniform on the first step.
  co_drawScale = (scale - n.localScale.x) / moveTime;
  _moveTime = moveTime;
  co_x = (end.x - firstPosition.x) / moveTime;
  co_y = (end.y - firstPosition.y) / moveTime;
  float a = n.eulerAngles().z;
  // With wrapAngle 270 a start tilt of 350 becomes -10, so a turn to 10 covers 20 degrees instead
  // of -340.
  if (wrapsStartAngle && a > wrapAngle) a -= 360;
  co_rotate = (endRotation - a) / moveTime;
  return endRotation;
}

void Slide::Retarget(const Node& n, Vec3 end) {
  targetPosition = end;
  if (_moveTime <= 0) return;
  const Vec3 p = MotionPosition(n);
  // _moveTime is the time left by now: 30 units with 0.5 s left give 60 per second. Scale and tilt
  // keep their rates.
  co_x = (end.x - p.x) / _moveTime;
  co_y = (end.y - p.y) / _moveTime;
}

float Slide::Aim(Vec3 end, float scale, float endRotation) {
  isInGoToPosition = true;
  targetPosition = end;
  targetScale = scale;
  return endRotation > wrapAngle ? endRotation - 360 : endRotation;
}

void Slide::Step(Node& n, float dt) {
  Vec3 p = MotionPosition(n);
  float s = n.localScale.x;
  _moveTime -= dt;
  Vec3 r = n.eulerAngles();
  r.z += co_rotate * dt;
  p.x += co_x * dt;
  p.y += co_y * dt;
  s += co_drawScale * dt;
  if (_moveTime <= 0) {
    isInGoToPosition = false;
    p.x = targetPosition.x;
    p.y = targetPosition.y;
    s = targetScale;
  }
  n.setEulerAngles(r);
  n.localScale.x = s;
  n.localScale.y = s;
  SetMotionPosition(n, p);
}

}  // namespace hokm
