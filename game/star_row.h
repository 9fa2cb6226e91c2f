// A row of record stars as every screen shows them: lit stars gold, the
// rest empty slots (an outline, 5.4 : 1 against the dark tray they sit in).
#pragma once

#include <vector>

#include "engine/handle.h"
#include "ui/ui_types.h"

namespace UI {
class UISprite;
}

namespace StarRow {

inline constexpr const char* kLitImage = "star";
inline constexpr const char* kEmptyImage = "star_empty";
// #9EB3C7: the empty slot's tint of the white outline.
inline constexpr UI::UIColor kEmptyTint{0.62f, 0.70f, 0.78f, 1.f};

// The first `lit` stars lit, the others empty.
void Show(const std::vector<Engine::Handle<UI::UISprite>>& stars, int lit);

}  // namespace StarRow
