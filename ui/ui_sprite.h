// A widget that draws a named image over its rectangle, or a solid quad in
// its colour when no image is named.
#pragma once

#include <string>

#include "ui/ui_widget.h"

namespace UI {

struct UISpriteDef {
  UIWidgetDef widget{};
  std::string image{};
  // The part of the image shown over the widget, as fractions of the
  // image's size with (0, 0) at its bottom-left: the whole image by default.
  UIRect uvRect{0.f, 0.f, 1.f, 1.f};
};

class UISprite : public UIWidget {
 public:
  explicit UISprite(UISpriteDef def = {})
      : UIWidget(def.widget), image_(std::move(def.image)), uvRect_(ClampUV(def.uvRect)) {}

  const std::string& Image() const { return image_; }
  void SetImage(std::string image) { image_ = std::move(image); }
  // The source rectangle; clamped to the image, an empty one shows all.
  UIRect UVRect() const { return uvRect_; }
  void SetUVRect(UIRect uv) { uvRect_ = ClampUV(uv); }
  // Sizes the widget to the image's natural size; an unknown image leaves
  // the size as it is and logs a warning.
  void MakePixelPerfect();

  // One quad over the drawn part of the rectangle. A drawn part smaller than
  // the widget (a bar's value) crops the image rather than squashing it.
  void Fill(std::vector<DrawItem>& out, const DrawContext& context) const override;

 protected:
  // An image quad over local [x0, x1] x [y0, y1] showing the image part
  // [u0, u1] x [v0, v1], with the whole image drawn at `imageSize`, cut to
  // the widget's drawn part (both ranges shrink together). Nothing when
  // the cut leaves no area.
  void EmitImage(std::vector<DrawItem>& out, const DrawContext& context, float x0, float y0, float x1, float y1,
                 float u0, float v0, float u1, float v1, Engine::Vector2 imageSize) const;

 private:
  static UIRect ClampUV(UIRect uv);

  std::string image_;
  UIRect uvRect_;
};

}  // namespace UI
