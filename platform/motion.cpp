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
  const Vec3 position = MotionPosition(n);
  const Vec3 rotation = n.eulerAngles();
  n.SetParent(parent, false);
  SetMotionPosition(n, position);
  n.setEulerAngles(rotation);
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
  isInGoToPosition = true;
  firstPosition = MotionPosition(n);
  targetPosition = end;
  targetScale = scale;
  co_drawScale = (scale - n.localScale.x) / moveTime;
  _moveTime = moveTime;
  co_x = (end.x - firstPosition.x) / moveTime;
  co_y = (end.y - firstPosition.y) / moveTime;
  if (endRotation > kMoveScriptWrapAngle) endRotation -= 360;
  co_rotate = (endRotation - n.eulerAngles().z) / moveTime;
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
  StepSlide(node(), Time::deltaTime(), _moveTime, isInGoToPosition, targetPosition, targetScale,
            co_x, co_y, co_drawScale, co_rotate);
}

void StepSlide(Node& n, float dt, float& moveTime, bool& sliding, Vec3 target, float targetScale,
               float coX, float coY, float coScale, float coRotate) {
  Vec3 p = MotionPosition(n);
  float s = n.localScale.x;
  moveTime -= dt;
  Vec3 r = n.eulerAngles();
  r.z += coRotate * dt;
  p.x += coX * dt;
  p.y += coY * dt;
  s += coScale * dt;
  if (moveTime <= 0) {
    sliding = false;
    p.x = target.x;
    p.y = target.y;
    s = targetScale;
  }
  n.setEulerAngles(r);
  n.localScale.x = s;
  n.localScale.y = s;
  SetMotionPosition(n, p);
}

}  // namespace hokm
