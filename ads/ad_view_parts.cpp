// The touch target, placement and scheduling shared by the ad views.
#include "ads/ad_view_parts.h"

#include "ads/mobile_ads.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "ui/ui_root.h"

namespace AdSdk::detail {

namespace {
// Gives the ad views their tap handling, vertical measure and delayed calls. Presses go through
// Look(), which swaps tint and image, while clicks run the owner's callback; Schedule() ties a
// delayed call to its owner's lifetime.
constexpr UI::UIColor kPressedTint{0.82f, 0.82f, 0.82f, 1.f};
bool IsTap(int touchId) { return touchId != Engine::kRightMouse && touchId != Engine::kMiddleMouse; }
}  // namespace

void AdTouchTarget::Look(bool pressed) {
  // Without this, a repeated press would save the pressed image as the normal one.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  auto* sprite = GetComponent<UI::UISprite>();
  if (sprite == nullptr) return;
  UI::UIColor color = sprite->Color();
  const UI::UIColor tint = pressed ? kPressedTint : UI::UIColor{};
  sprite->SetColor({tint.r, tint.g, tint.b, color.a});
  if (pressedImage.empty()) return;
  if (pressed) {
    normalImage_ = sprite->Image();
    sprite->SetImage(pressedImage);
  } else {
    sprite->SetImage(normalImage_);
  }
}

void AdTouchTarget::OnPress(const UI::UIEvent& event, bool pressed) {
  if (IsTap(event.touchId)) Look(pressed);
}

void AdTouchTarget::OnClick(const UI::UIEvent& event) {
  if (!IsTap(event.touchId) || !onClick) return;
  // The callback may take this view down; it runs from a copy.
  auto fn = onClick;
  fn();
}

// A target disabled while held goes back to its normal look.
void AdTouchTarget::OnDisable() { Look(false); }

float DesignHeight(const Engine::Scene& scene) {
  const UI::UIRoot* root = UI::UIRoot::Find(scene);
  return static_cast<float>(root ? root->DesignHeight() : UI::UIRootDef{}.designHeight);
}

bool Schedule(const std::string& name, float delay, const std::shared_ptr<const int>& alive,
              std::function<void()> fn) {
  MobileAdsHost* host = MobileAdsHost::ForRunningScene();
  // On false, fn never runs, so the caller must report the failure itself.
  if (host == nullptr) return false;
  // A weak pointer, so that the waiting call doesn't keep the owner's token alive.
  std::weak_ptr<const int> watch = alive;
  host->Invoke(name, delay, [watch, fn = std::move(fn)] {
    if (!watch.expired()) fn();
  });
  return true;
}

}  // namespace AdSdk::detail
