/*
 * Builds the affine matrices of the scene graph and inverts them. The builders start from the
 * identity that a new Mat4 holds and write the entries that differ, and TRS chains them so that a
 * point is scaled first, then rotated, then moved.
 */
#include "platform/math.h"

#include <numbers>

namespace hokm {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::RotationEuler(Vec3 d) {
  constexpr float k = std::numbers::pi_v<float> / 180.0f;
  const float cx = std::cos(d.x * k), sx = std::sin(d.x * k);
  const float cy = std::cos(d.y * k), sy = std::sin(d.y * k);
  const float cz = std::cos(d.z * k), sz = std::sin(d.z * k);
  Mat4 rx, ry, rz;
  rx.at(1, 1) = cx, rx.at(1, 2) = -sx, rx.at(2, 1) = sx, rx.at(2, 2) = cx;
  ry.at(0, 0) = cy, ry.at(0, 2) = sy, ry.at(2, 0) = -sy, ry.at(2, 2) = cy;
  rz.at(0, 0) = cz, rz.at(0, 1) = -sz, rz.at(1, 0) = sz, rz.at(1, 1) = cz;
  // The rightmost factor acts first. With d = (0, 0, 90) the point (1, 0, 0) lands on (0, 1, 0),
  // up to rounding.
  return ry * rx * rz;
}

Mat4 Mat4::TRS(Vec3 t, Vec3 e, Vec3 s) {
  return Translation(t) * RotationEuler(e) * Scale(s);
}

Mat4 Mat4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // The threshold is absolute, so a uniform scale of 0.00001 (determinant 1e-15) counts as
  // singular too.
  if (std::fabs(det) < 1e-12f) return Mat4{};
  const float inv = 1.0f / det;
  Mat4 r;
  r.at(0, 0) = A * inv;
  r.at(0, 1) = -(b * i - c * h) * inv;
  r.at(0, 2) = (b * f - c * e) * inv;
  r.at(1, 0) = B * inv;
  r.at(1, 1) = (a * i - c * g) * inv;
  r.at(1, 2) = -(a * f - c * d) * inv;
  r.at(2, 0) = C * inv;
  r.at(2, 1) = -(a * h - b * g) * inv;
  r.at(2, 2) = (a * e - b * d) * inv;
  const Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // Needs the inverted 3x3 part to be filled in already, as it is applied to the old translation
  // and negated: scale 2 with t.x = 6 gives -3.
  for (int row = 0; row < 3; ++row)
    r.at(row, 3) = -(r.at(row, 0) * t.x + r.at(row, 1) * t.y + r.at(row, 2) * t.z);
  return r;
}

}  // namespace hokm
