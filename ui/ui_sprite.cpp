// Sprite sizing and its one quad.
#include "ui/ui_sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "ui/ui_resources.h"

namespace UI {

void UISprite::MakePixelPerfect() {
  const Engine::Vector2 size = UIResources::Get(GetScene()).ImageSize(image_);
  if (size.x <= 0.f || size.y <= 0.f) {
    Engine::Log::Warning("UISprite: MakePixelPerfect() -> unknown image size");
    return;
  }
  SetDimensions(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
}

UIRect UISprite::ClampUV(UIRect uv) {
  const float x0 = std::clamp(uv.x, 0.f, 1.f), y0 = std::clamp(uv.y, 0.f, 1.f);
  const float x1 = std::clamp(uv.XMax(), x0, 1.f), y1 = std::clamp(uv.YMax(), y0, 1.f);
  if (x1 <= x0 || y1 <= y0) return {0.f, 0.f, 1.f, 1.f};
  return {x0, y0, x1 - x0, y1 - y0};
}

void UISprite::EmitImage(std::vector<DrawItem>& out, const DrawContext& context, float x0, float y0, float x1,
                         float y1, float u0, float v0, float u1, float v1, Engine::Vector2 imageSize) const {
  const UIRect r = LocalRect();
  const auto region = DrawRegion();
  const float cx0 = r.x + r.width * region[0], cy0 = r.y + r.height * region[1];
  const float cx1 = r.x + r.width * region[2], cy1 = r.y + r.height * region[3];
  const float nx0 = std::max(x0, cx0), ny0 = std::max(y0, cy0), nx1 = std::min(x1, cx1), ny1 = std::min(y1, cy1);
  if (nx1 <= nx0 || ny1 <= ny0 || x1 <= x0 || y1 <= y0) return;
  auto u = [&](float x) { return u0 + (u1 - u0) * (x - x0) / (x1 - x0); };
  auto v = [&](float y) { return v0 + (v1 - v0) * (y - y0) / (y1 - y0); };
  DrawItem item = MakeItem(DrawKind::Image, context, nx0, ny0, nx1, ny1);
  item.image = image_;
  item.uv = {u(nx0), v(ny0), u(nx1) - u(nx0), v(ny1) - v(ny0)};
  // The size as drawn: the object's scale (a popup growing in) applies too,
  // read off the quad's edges so a rotation does not change it.
  const Engine::Vector2 c0 = item.corners[0], c1 = item.corners[1], c3 = item.corners[3];
  const float sx = (c3 - c0).Length() / (nx1 - nx0), sy = (c1 - c0).Length() / (ny1 - ny0);
  item.imageSize = {imageSize.x * sx, imageSize.y * sy};
  out.push_back(std::move(item));
}

void UISprite::Fill(std::vector<DrawItem>& out, const DrawContext& context) const {
  const UIRect r = LocalRect();
  if (image_.empty()) {
    const auto region = DrawRegion();
    out.push_back(MakeItem(DrawKind::Solid, context, r.x + r.width * region[0], r.y + r.height * region[1],
                           r.x + r.width * region[2], r.y + r.height * region[3]));
    return;
  }
  // The whole image is drawn at the widget's size over the source span, so
  // the source part covers the widget exactly.
  const Engine::Vector2 imageSize{r.width / uvRect_.width, r.height / uvRect_.height};
  EmitImage(out, context, r.x, r.y, r.XMax(), r.YMax(), uvRect_.x, uvRect_.y, uvRect_.XMax(), uvRect_.YMax(),
            imageSize);
}

}  // namespace UI
