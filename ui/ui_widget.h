// The base of everything drawn: size, depth within its panel, pivot, colour
// and alpha, and the part of its rectangle it draws.
#pragma once

#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"
#include "ui/ui_draw_item.h"
#include "ui/ui_types.h"

namespace UI {

class UIPanel;

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct UIWidgetDef {
  int width = 100;
  int height = 100;
  int depth = 0;
  UIPivot pivot = UIPivot::Center;
  UIColor color{};
};

class UIWidget : public Engine::Component {
 public:
  explicit UIWidget(UIWidgetDef def = {}) : def_(def) {}

  int Width() const { return def_.width; }
  int Height() const { return def_.height; }
  // Negative sizes are taken as 0.
  void SetWidth(int width) { def_.width = width > 0 ? width : 0; }
  void SetHeight(int height) { def_.height = height > 0 ? height : 0; }
  void SetDimensions(int width, int height) {
    SetWidth(width);
    SetHeight(height);
  }
  int Depth() const { return def_.depth; }
  void SetDepth(int depth) { def_.depth = depth; }
  UIPivot Pivot() const { return def_.pivot; }
  void SetPivot(UIPivot pivot) { def_.pivot = pivot; }
  // The pivot as a fraction of the size: (0, 0) bottom-left, (1, 1) top-right.
  Engine::Vector2 PivotOffset() const;

  UIColor Color() const { return def_.color; }
  void SetColor(UIColor color) { def_.color = color; }
  float Alpha() const { return def_.color.a; }
  void SetAlpha(float alpha);
  // Own alpha times the panels'.
  float FinalAlpha() const;

  // The drawn part of the rectangle as fractions (x0, y0, x1, y1); bars
  // shrink it instead of the size so their length stays readable.
  std::array<float, 4> DrawRegion() const { return drawRegion_; }
  void SetDrawRegion(float x0, float y0, float x1, float y1);

  // Rectangle in the object's local space, and its corners (bottom-left,
  // top-left, top-right, bottom-right) there and in world space.
  UIRect LocalRect() const;
  std::array<Engine::Vector3, 4> LocalCorners() const;
  std::array<Engine::Vector3, 4> WorldCorners() const;

  // The nearest panel on this object or an enclosing one; null if none.
  UIPanel* Panel() const;

  // Appends this widget's draw items. A plain widget draws nothing: it is a
  // sized, hit-testable rectangle (a basket, a touch-blocking layer).
  virtual void Fill(std::vector<DrawItem>& out, const DrawContext& context) const;

 protected:
  // A quad over the local rectangle [x0, x1] × [y0, y1].
  DrawItem MakeItem(DrawKind kind, const DrawContext& context, float x0, float y0, float x1, float y1) const;

 private:
  UIWidgetDef def_;
  std::array<float, 4> drawRegion_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace UI
