#include "platform/motion.h"

#include "platform/clock.h"

namespace hokm {

void MoveScript::Awake() {
  setEnabled(false);
}

void MoveScript::Wake() {
  setEnabled(true);
}

Routine MoveScript::GoToPositionWithScale(Vec3 end, float scale, float moveTime,
                                          float endRotation) {
  Node& n = node();
  if (moveTime <= 0) {
    targetScale = scale;
    n.setPosition(end);
    n.localScale.x = scale;
    n.localScale.y = scale;
    co_return;
  }
  isInGoToPosition = true;
  firstPosition = n.position();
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
    // The countdown can miss zero by a rounding step when time jumps; end where the step would.
    Vec3 p = n.position();
    p.x = targetPosition.x;
    p.y = targetPosition.y;
    n.setPosition(p);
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
  Node& n = node();
  const float dt = Time::deltaTime();
  Vec3 p = n.position();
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
  n.setPosition(p);
}

}  // namespace hokm
