// The nine pieces of a sliced sprite and their texture coordinates.
#include "ui/ui_sliced_sprite.h"

#include <algorithm>

#include "ui/ui_resources.h"

namespace UI {

UIBorder UISlicedSprite::EffectiveBorder() const {
  if (!border_.IsZero()) return border_;
  return UIResources::Get(GetScene()).ImageBorder(Image());
}

void UISlicedSprite::Fill(std::vector<DrawItem>& out, const DrawContext& context) const {
  const Engine::Vector2 natural = UIResources::Get(GetScene()).ImageSize(Image());
  const UIBorder b = EffectiveBorder();
  if (Image().empty() || b.IsZero() || natural.x <= 0.f || natural.y <= 0.f) {
    UISprite::Fill(out, context);
    return;
  }
  const UIRect r = LocalRect();
  // Borders as drawn: their own size, or less where the widget is too small.
  const float sx = b.left + b.right > r.width ? r.width / (b.left + b.right) : 1.f;
  const float sy = b.bottom + b.top > r.height ? r.height / (b.bottom + b.top) : 1.f;
  const float xs[4] = {r.x, r.x + b.left * sx, r.XMax() - b.right * sx, r.XMax()};
  const float ys[4] = {r.y, r.y + b.bottom * sy, r.YMax() - b.top * sy, r.YMax()};
  // Texture coordinates of the same lines in the image, v from its bottom.
  const float us[4] = {0.f, std::min(1.f, b.left / natural.x), std::max(0.f, 1.f - b.right / natural.x), 1.f};
  const float vs[4] = {0.f, std::min(1.f, b.bottom / natural.y), std::max(0.f, 1.f - b.top / natural.y), 1.f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter_) continue;
      // Every piece samples one raster of the whole image at its own size,
      // so the corners are drawn pixel for pixel.
      EmitImage(out, context, xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
                vs[row + 1], natural);
    }
  }
}

}  // namespace UI
