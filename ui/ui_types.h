// Small value types of the widget toolkit: colours, rectangles, planes and rays.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/vector.h"

namespace UI {

struct UIColor {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;
  friend constexpr bool operator==(UIColor, UIColor) = default;
};

// Axis-aligned, in design units: (x, y) is the bottom-left corner.
struct UIRect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  bool Contains(Engine::Vector2 p) const { return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax(); }
  bool Overlaps(const UIRect& o) const { return x < o.XMax() && o.x < XMax() && y < o.YMax() && o.y < YMax(); }
  // Empty (zero size) when they do not overlap.
  static UIRect Intersect(const UIRect& a, const UIRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.f, 0.f};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  friend constexpr bool operator==(const UIRect&, const UIRect&) = default;
};

// Widths of the four edges of a nine-slice image, in design units.
struct UIBorder {
  float left = 0.f;
  float top = 0.f;
  float right = 0.f;
  float bottom = 0.f;
  bool IsZero() const { return left <= 0.f && top <= 0.f && right <= 0.f && bottom <= 0.f; }
  friend constexpr bool operator==(const UIBorder&, const UIBorder&) = default;
};

// A rectangle in whole screen pixels, (x, y) its top-left corner counted
// from the screen's top-left: the frame of the overlay.
struct UIPixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const UIPixelRect&, const UIPixelRect&) = default;
};

inline float Dot(Engine::Vector3 a, Engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Ray {
  Engine::Vector3 origin{};
  Engine::Vector3 direction{0.f, 0.f, 1.f};  // unit length
  Engine::Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with Dot(normal, p) + distance = 0.
class Plane {
 public:
  Plane() = default;
  // Through `point`, facing `normal` (normalised here; a zero normal gives +z).
  Plane(Engine::Vector3 normal, Engine::Vector3 point) {
    const float len = normal.Length();
    normal_ = len > 0.f ? normal * (1.f / len) : Engine::Vector3{0.f, 0.f, 1.f};
    distance_ = -Dot(normal_, point);
  }
  Engine::Vector3 Normal() const { return normal_; }
  float Distance() const { return distance_; }
  // Where the ray meets the plane, as a distance along it. False for a ray
  // parallel to the plane or one that points away from it.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Dot(ray.direction, normal_);
    const float toPlane = -Dot(ray.origin, normal_) - distance_;
    if (std::fabs(along) < 1e-6f) {
      enter = 0.f;
      return false;
    }
    enter = toPlane / along;
    return enter >= 0.f;
  }

 private:
  Engine::Vector3 normal_{0.f, 0.f, 1.f};
  float distance_ = 0.f;
};

}  // namespace UI
