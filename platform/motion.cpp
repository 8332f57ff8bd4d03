#include "platform/motion.h"

#include "platform/clock.h"

namespace hokm {

namespace {

bool TranslatesOnly(const Node& n) {
  const Vec3 zero{};
  const Vec3 one{1, 1, 1};
  return n.localEulerAngles == zero && n.localScale == one;
}

// The sum of the ancestors' translations, nearest first, as the matrix product would add them;
// false when some ancestor rotates or scales.
bool ParentOffset(const Node& n, Vec3& offset) {
  offset = {};
  bool first = true;
  for (const Node* p = n.parent(); p; p = p->parent()) {
    if (!TranslatesOnly(*p)) return false;
    offset = first ? p->localPosition : p->localPosition + offset;
    first = false;
  }
  return true;
}

}  // namespace

Vec3 MotionPosition(const Node& n) {
  Vec3 offset;
  if (!ParentOffset(n, offset)) return n.position();
  return n.parent() ? offset + n.localPosition : n.localPosition;
}

void SetMotionPosition(Node& n, Vec3 world) {
  Vec3 offset;
  if (!ParentOffset(n, offset)) {
    n.setPosition(world);
    return;
  }
  n.localPosition = n.parent() ? world - offset : world;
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
  setEnabled(true);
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
  Step(node(), Time::deltaTime());
}

float Slide::Begin(const Node& n, Vec3 end, float scale, float moveTime, float endRotation) {
  isInGoToPosition = true;
  firstPosition = MotionPosition(n);
  targetPosition = end;
  targetScale = scale;
  co_drawScale = (scale - n.localScale.x) / moveTime;
  _moveTime = moveTime;
  co_x = (end.x - firstPosition.x) / moveTime;
  co_y = (end.y - firstPosition.y) / moveTime;
  if (endRotation > wrapAngle) endRotation -= 360;
  float a = n.eulerAngles().z;
  if (wrapsStartAngle && a > wrapAngle) a -= 360;
  co_rotate = (endRotation - a) / moveTime;
  return endRotation;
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
