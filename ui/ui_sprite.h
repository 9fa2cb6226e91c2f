// A widget that draws a named image over its rectangle, or a solid quad in
// its colour when no image is named.
#pragma once

#include <string>

#include "ui/ui_widget.h"

namespace UI {

struct UISpriteDef {
  UIWidgetDef widget{};
  std::string image{};
};

class UISprite : public UIWidget {
 public:
  explicit UISprite(UISpriteDef def = {}) : UIWidget(def.widget), image_(std::move(def.image)) {}

  const std::string& Image() const { return image_; }
  void SetImage(std::string image) { image_ = std::move(image); }
  // Sizes the widget to the image's natural size; an unknown image leaves
  // the size as it is and logs a warning.
  void MakePixelPerfect();

  void Fill(std::vector<DrawItem>& out, const DrawContext& context) const override;

 private:
  std::string image_;
};

}  // namespace UI
