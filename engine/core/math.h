// math.h — the small value types every engine subsystem and component shares.
//
// Frames: 2D design pixels, x to the right, y up. Node rotations are degrees about z (counter-
// clockwise); geometry works in radians. Vec3 carries z so that point lists can be handed to the
// 3D mesh API unchanged; the 2D code keeps z = 0.
//
// Mat4 is column-major (m[col * 4 + row]), the layout WebGL expects.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace vl {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  /// z of the 3D cross product: positive when `o` turns left (counter-clockwise) from this.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  /// Unit vector in the same direction; a zero vector stays zero (never NaN).
  Vec2 normalized() const {
    float len = length();
    return len > 0 ? Vec2{x / len, y / len} : Vec2{};
  }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

/// Drops z.
constexpr Vec2 toVec2(Vec3 v) { return {v.x, v.y}; }
/// Adds z (0 unless given).
constexpr Vec3 toVec3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }

/// 8 bits per channel RGBA, as scenes store colours.
struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  constexpr Color() = default;
  constexpr Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color white() { return {255, 255, 255, 255}; }
};

struct Size {
  float width = 0, height = 0;
  constexpr bool operator==(const Size&) const = default;
};

/// Axis-aligned rectangle; in image space y counts down from the top row, in node space y is up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Mat4 identity() { return {}; }

  /// Translation · rotation about z (degrees, counter-clockwise) · scale.
  static Mat4 fromTRS(Vec3 t, float rotationDeg, Vec3 s) {
    float c = std::cos(rotationDeg * kDegToRad), sn = std::sin(rotationDeg * kDegToRad);
    Mat4 r;
    r.m = {c * s.x, sn * s.x, 0, 0,  -sn * s.y, c * s.y, 0, 0,  0, 0, s.z, 0,  t.x, t.y, t.z, 1};
    return r;
  }

  static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    r.m = {2 / (right - left), 0, 0, 0,
           0, 2 / (top - bottom), 0, 0,
           0, 0, -2 / (farZ - nearZ), 0,
           -(right + left) / (right - left), -(top + bottom) / (top - bottom),
           -(farZ + nearZ) / (farZ - nearZ), 1};
    return r;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
        r.m[c * 4 + row] = v;
      }
    return r;
  }

  Vec3 transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }

  /// Inverse of an affine matrix (the only kind nodes produce). Singular → identity.
  Mat4 affineInverse() const;
};

inline Mat4 Mat4::affineInverse() const {
  // Upper-left 3x3 inverse by cofactors, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  if (det == 0 || !std::isfinite(det)) return {};
  const float inv = 1 / det;
  Mat4 r;
  r.m[0] = A * inv;               r.m[4] = -(b * i - c * h) * inv; r.m[8] = (b * f - c * e) * inv;
  r.m[1] = B * inv;               r.m[5] = (a * i - c * g) * inv;  r.m[9] = -(a * f - c * d) * inv;
  r.m[2] = C * inv;               r.m[6] = -(a * h - b * g) * inv; r.m[10] = (a * e - b * d) * inv;
  r.m[3] = 0; r.m[7] = 0; r.m[11] = 0; r.m[15] = 1;
  const float tx = m[12], ty = m[13], tz = m[14];
  r.m[12] = -(r.m[0] * tx + r.m[4] * ty + r.m[8] * tz);
  r.m[13] = -(r.m[1] * tx + r.m[5] * ty + r.m[9] * tz);
  r.m[14] = -(r.m[2] * tx + r.m[6] * ty + r.m[10] * tz);
  return r;
}

}  // namespace vl
