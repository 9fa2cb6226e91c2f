// One entry of the frame's draw list, in design units: what the backend
// draws, in order, exactly as given.
#pragma once

#include <array>
#include <string>

#include "engine/vector.h"
#include "ui/ui_types.h"

namespace Engine {
class SceneObject;
}

namespace UI {

enum class DrawKind { Solid, Image, Text };
enum class UITextAlign { Left, Center, Right };
// Bold is for numbers and titles.
enum class UIFontStyle { Regular, Bold };

struct DrawItem {
  DrawKind kind = DrawKind::Solid;
  // Corners bottom-left, top-left, top-right, bottom-right (a rotated widget
  // gives a rotated quad) and their axis-aligned bounds.
  std::array<Engine::Vector2, 4> corners{};
  UIRect rect{};
  // Alpha already multiplied by the panels' alpha.
  UIColor color{};
  std::string image{};  // Image: the image's name
  // Image: the part of the image on the quad, as fractions of its size
  // with (0, 0) at its bottom-left; the whole image by default.
  UIRect uv{0.f, 0.f, 1.f, 1.f};
  // Image: the design size the whole image is drawn at (its object's scale
  // included), which the backend rasterises it at; (0, 0) means the quad's
  // size over the uv span.
  Engine::Vector2 imageSize{};
  std::string text{};   // Text: one line
  int fontSize = 0;
  UIFontStyle fontStyle = UIFontStyle::Regular;
  UITextAlign align = UITextAlign::Left;
  // Clipped items are drawn only inside `clip`.
  bool clipped = false;
  UIRect clip{};
  int panelDepth = 0;
  int depth = 0;
  // The widget's object, valid until the scene changes; for tools and tests.
  const Engine::SceneObject* object = nullptr;
};

// What a widget needs to emit its items: the panel's clip and depth, the
// final colour, and the camera that turns world points into design units.
struct DrawContext {
  const Engine::SceneObject* camera = nullptr;  // null: world units are design units
  UIColor color{};
  bool clipped = false;
  UIRect clip{};
  int panelDepth = 0;
};

}  // namespace UI
