/*
 * Converts points between screen content and the orthographic camera's world plane through a
 * shared list of design-size ratios, tracks cameras as they are enabled and disabled, and
 * hit-tests 2D boxes.
 */
#include "platform/camera.h"

#include <algorithm>
#include <vector>

#include "platform/ui/rect_transform.h"

namespace hokm {

namespace {

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cams;
  return cams;
}

}  // namespace

Camera* Camera::main() {
  // The camera enabled earliest wins; one switched off and on again goes to the back.
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::aspect() {
  return DesignWidth() / DesignHeight();
}

void Camera::OnEnable() {
  if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end())
    Cameras().push_back(this);
}

void Camera::OnDisable() {
  std::erase(Cameras(), this);
}

void Camera::OnDestroy() {
  std::erase(Cameras(), this);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Vec2 p = ContentToDesign(screen);
  const Vec3 c = node().position();
  const float h = orthographicSize * 2, w = h * aspect();
  // With orthographicSize 5 the view is 10 units high, so a point at a quarter of the design
  // height lies 2.5 below the camera.
  return {c.x + (p.x / DesignWidth() - 0.5f) * w, c.y + (p.y / DesignHeight() - 0.5f) * h, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 c = node().position();
  const float h = orthographicSize * 2, w = h * aspect();
  // Avoids dividing by a zero height below.
  if (h <= 0) return {DesignWidth() / 2, DesignHeight() / 2};
  return DesignToContent({((world.x - c.x) / w + 0.5f) * DesignWidth(),
                          ((world.y - c.y) / h + 0.5f) * DesignHeight()});
}

bool BoxCollider2D::OverlapPoint(Vec3 world) const {
  // Taking the collider's own z makes the point's depth irrelevant; edges count as inside.
  const Vec3 l = node().InverseTransformPoint({world.x, world.y, node().position().z});
  return l.x >= offset.x - size.x / 2 && l.x <= offset.x + size.x / 2 &&
         l.y >= offset.y - size.y / 2 && l.y <= offset.y + size.y / 2;
}

}  // namespace hokm
