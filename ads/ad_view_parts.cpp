// The touch target, placement and scheduling shared by the ad views.
#include "ads/ad_view_parts.h"

#include "ads/mobile_ads.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "ui/ui_root.h"

namespace AdSdk::detail {

namespace {
// Gives the ad views their press feedback, screen-edge placement and delayed calls. A press or
// release goes through Look, which changes the sprite only when the state flips, while a tap runs
// the click callback. ScreenEdgeAnchor works out its height again on every update, and Schedule
// ties a timed call to a token that its owner holds.
constexpr UI::UIColor kPressedTint{0.82f, 0.82f, 0.82f, 1.f};
bool IsTap(int touchId) { return touchId != Engine::kRightMouse && touchId != Engine::kMiddleMouse; }
}  // namespace

void AdTouchTarget::Look(bool pressed) {
  // Without this return a repeated press would store the pressed image as the normal one, and the
  // release could not bring the old image back.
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

void AdTouchTarget::OnDisable() { Look(false); }

float DesignHeight(const Engine::Scene& scene) {
  const UI::UIRoot* root = UI::UIRoot::Find(scene);
  return static_cast<float>(root ? root->DesignHeight() : UI::UIRootDef{}.designHeight);
}

float ScreenHalfHeight(const Engine::Scene& scene) {
  // The screen's top-left pixel in design units from the centre.
  const Engine::Vector2 corner = UI::UIRoot::ScreenToDesign(scene, {0.f, 0.f});
  const float half = corner.y < 0.f ? -corner.y : corner.y;
  return half > 0.f ? half : DesignHeight(scene) * 0.5f;
}

float ScreenEdgeAnchor::CentreY(const Engine::Scene& scene, bool top, float stripHeight) {
  // With a half height of 640 and a strip of 110, the centre stands at 640 - 55 = 585, or at -585
  // for the bottom edge.
  const float edge = ScreenHalfHeight(scene) - stripHeight * 0.5f;
  return top ? edge : -edge;
}

void ScreenEdgeAnchor::Place() {
  Engine::SceneObject& o = Object();
  const float y = CentreY(GetScene(), top_, stripHeight_);
  Engine::Vector3 at = o.LocalPosition();
  if (at.y == y) return;
  at.y = y;
  o.SetLocalPosition(at);
}

bool Schedule(const std::string& name, float delay, const std::shared_ptr<const int>& alive,
              std::function<void()> fn) {
  MobileAdsHost* host = MobileAdsHost::ForRunningScene();
  if (host == nullptr) return false;
  // The call holds only a weak reference: a shared one would keep the token alive, and the expiry
  // check could not notice that the owner has gone.
  std::weak_ptr<const int> watch = alive;
  host->Invoke(name, delay, [watch, fn = std::move(fn)] {
    if (!watch.expired()) fn();
  });
  return true;
}

}  // namespace AdSdk::detail
