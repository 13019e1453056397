/*
 * Small value types for plane geometry and colour, with the free functions that measure, step and
 * turn vectors. Angles are in degrees at the interface and become radians only inside. Equality
 * compares floats exactly, with no tolerance.
 */
#pragma once
#include <cmath>

namespace dl {

struct Vec2 {
  float x = 0, y = 0;
  Vec2() = default;
  Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

// Steps toward the target without overshooting; lands exactly on it so equality tests hold.
inline Vec2 moveTowards(Vec2 from, Vec2 to, float maxStep) {
  Vec2 d = to - from;
  float len = d.length();
  // The zero test matters when maxStep is negative, where the division below would be by zero.
  // From (0,0) to (3,4) with step 2, the length is 5, the factor 0.4 and the result (1.2, 1.6).
  if (len <= maxStep || len == 0.0f) return to;
  return from + d * (maxStep / len);
}

// Positive degrees turn counter-clockwise: (1, 0) by 90 gives about (0, 1).
inline Vec2 rotate(Vec2 v, float degrees) {
  float r = degrees * 3.14159265358979f / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Angle of a direction in degrees, counter-clockwise from +x.
inline float angleOf(Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265358979f; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace dl
