#pragma once
// Small vector and matrix types for the scene graph. Rotations are euler angles in degrees,
// applied z first, then x, then y, as a phone game toolkit does, so rotations in scene files
// read the same there and here.
#include <array>
#include <cmath>

namespace hokm {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

// Column-major 4x4 affine matrix.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }

  Vec3 TransformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }

  static Mat4 Translation(Vec3 t);
  static Mat4 Scale(Vec3 s);
  static Mat4 RotationEuler(Vec3 degrees);
  static Mat4 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s);
  // Inverse of an affine matrix; a singular one (zero scale) gives the identity.
  Mat4 InverseAffine() const;
};

// The product of two affine matrices (bottom rows 0 0 0 1) into `r`, which must be neither of
// them, without the bottom row's work.
inline void MulAffine(const Mat4& a, const Mat4& b, Mat4& r) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.at(i, j) = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
    r.at(i, 3) =
        a.at(i, 0) * b.at(0, 3) + a.at(i, 1) * b.at(1, 3) + a.at(i, 2) * b.at(2, 3) + a.at(i, 3);
  }
  r.at(3, 0) = r.at(3, 1) = r.at(3, 2) = 0;
  r.at(3, 3) = 1;
}

// Brings an angle in degrees into [0, 360).
inline float NormalizeAngle(float degrees) {
  // fmod leaves an angle already in range as it is.
  if (degrees >= 0.0f && degrees < 360.0f) return degrees;
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  return a;
}

}  // namespace hokm
