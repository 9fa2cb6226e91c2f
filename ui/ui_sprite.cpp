// Sprite sizing and its one quad.
#include "ui/ui_sprite.h"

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

void UISprite::Fill(std::vector<DrawItem>& out, const DrawContext& context) const {
  const UIRect r = LocalRect();
  const auto region = DrawRegion();
  DrawItem item = MakeItem(image_.empty() ? DrawKind::Solid : DrawKind::Image, context, r.x + r.width * region[0],
                           r.y + r.height * region[1], r.x + r.width * region[2], r.y + r.height * region[3]);
  item.image = image_;
  out.push_back(std::move(item));
}

}  // namespace UI
