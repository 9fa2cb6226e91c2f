// Small value types for positions, scales and screen points.
#pragma once

#include <cmath>

namespace Engine {

// Plain float aggregates, passed by value and combined component by component, with zero as the
// default. The vector overloads of Lerp() hand each component to the float one, so all three share
// its behaviour outside [0, 1].
struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
  // Exact comparison without tolerance, so two results that differ only by rounding are unequal.
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
  // Component-wise product: how a scale applies to a point.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Straight-line blend; t outside [0, 1] extrapolates, which easings that
// overshoot rely on.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
// Halfway from (0, 10, 0) to (10, 20, 0) is (5, 15, 0). At t = 1 rounding in a + (b - a) can miss
// b slightly, so a caller needing the exact end must use b itself.
constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

}  // namespace Engine
