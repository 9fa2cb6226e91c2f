// Fading a control's widgets while it would do nothing.
#include "ui/ui_inactive_look.h"

#include "engine/scene_object.h"
#include "ui/ui_widget.h"

namespace UI {

// Fades by multiplying each alpha by kFade and later writes the recorded value back, so 0.5 drops
// to 0.2 and returns to 0.5. Repeated calls return early, or faded alphas would be recorded.
void UIInactiveLook::SetInactive(bool inactive) {
  if (inactive == inactive_) return;
  inactive_ = inactive;
  if (inactive) {
    alphas_.clear();
    for (UIWidget* w : Object().GetComponentsInChildren<UIWidget>(true)) {
      alphas_.emplace_back(Engine::MakeHandle(*w), w->Alpha());
      w->SetAlpha(w->Alpha() * kFade);
    }
    return;
  }
  for (auto& [handle, alpha] : alphas_) {
    if (UIWidget* w = handle.Get()) w->SetAlpha(alpha);
  }
  alphas_.clear();
}

}  // namespace UI
