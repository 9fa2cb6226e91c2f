// Lighting a row of record stars.
#include "game/star_row.h"

#include "ui/ui_sprite.h"

namespace StarRow {

// A star whose handle gives null still uses up its index: with lit 2 and star 0 missing, only star
// 1 lights.
void Show(const std::vector<Engine::Handle<UI::UISprite>>& stars, int lit) {
  for (std::size_t i = 0; i < stars.size(); ++i) {
    UI::UISprite* star = stars[i].Get();
    if (!star) continue;
    const bool on = static_cast<int>(i) < lit;
    star->SetImage(on ? kLitImage : kEmptyImage);
    star->SetColor(on ? UI::UIColor{1.f, 1.f, 1.f, 1.f} : kEmptyTint);
  }
}

}  // namespace StarRow
