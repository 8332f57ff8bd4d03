#pragma once
// The world side of the screen: an orthographic 2D camera, sprites placed in world units, and
// box colliders that make scene nodes take pointer events. The camera sees the design canvas's
// shape (9:16 or 16:9, platform/canvas_shape.h); its orthographic size is half the visible
// height in world units.
#include <string>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/ui/color.h"

namespace hokm {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.05f, 0.3f, 0.15f, 1};

  // The first active camera; null when the scene has none.
  static Camera* main();

  // Width over height of what the camera shows: the design canvas's.
  static float aspect();
  float visibleWidth() const { return orthographicSize * 2 * aspect(); }
  // Sets the size so that exactly `worldUnits` are visible across.
  void SetVisibleWidth(float worldUnits) { orthographicSize = worldUnits / aspect() * 0.5f; }

  // Canvas units (0..DesignWidth(), 0..DesignHeight(), y up) to world units at z 0, and back.
  // The world shows in the content area (platform/canvas_shape.h), shrunk with the screens.
  Vec3 ScreenToWorldPoint(Vec2 canvasPoint) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// A picture in the world, centred on its node, `size` world units across before the node's
// scale. Higher sortingOrder draws later (on top); equal orders draw in scene order.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color{};
  Vec2 size{1, 1};
  int sortingOrder = 0;
  bool flipX = false;
};

// Makes its node take pointer events over a box in its own space.
class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{};
  // Whether a world point (x, y) lies in the box.
  bool OverlapPoint(Vec3 world) const;
};

}  // namespace hokm
