// The offline banner: loading with its simulated delay, the strip built
// from the banner art, showing, hiding and its events.
#include "ads/banner_view.h"

#include <utility>

#include "ads/ad_view_parts.h"
#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_sprite.h"

namespace AdSdk {

using Engine::Log;

// Takes a banner from load request to visible strip. LoadAd schedules CompleteLoad, which checks
// the unit id, builds the strip inactive and raises the loaded event. Show and Hide only record a
// wish that Refresh combines with the loaded state, so they work before or after the load. Destroy
// is final for the view, and the alive_ token stops timed calls and taps once the view itself is
// gone.
BannerView::BannerView(std::string adUnitId, AdSize adSize, AdPosition adPosition)
    : adUnitId_(std::move(adUnitId)), adSize_(adSize), adPosition_(adPosition) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) {
    Log::Warning("BannerView: LoadAd() -> the banner was destroyed");
    return;
  }
  if (loading_) {
    Log::Info("BannerView: LoadAd() -> a load is already pending");
    return;
  }
  lastRequest_ = request;
  loading_ = true;
  Log::Info("BannerView: LoadAd() -> " + adUnitId_ + " " + request.Describe());
  // When nothing could be scheduled no completion will come, so the failure event is raised before
  // LoadAd returns.
  if (!detail::Schedule("BannerView.LoadAd", kLoadDelaySeconds, alive_, [this] { CompleteLoad(); })) {
    Fail("no scene is running");
  }
}

void BannerView::CompleteLoad() {
  loading_ = false;
  // Destroy leaves the token alive as long as the view object exists, so a load pending at that
  // moment still arrives and has to stop here.
  if (destroyed_) return;
  if (!IsStandardAdUnitId(adUnitId_)) {
    Fail("ad unit id \"" + adUnitId_ + "\" is not of the form ca-app-pub-<16 digits>/<10 digits>");
    return;
  }
  Build();
  if (!object_) {
    Fail("no scene is running");
    return;
  }
  loaded_ = true;
  // The strip is brought up to date before the event, so handlers see its final state.
  Refresh();
  OnAdLoaded.Raise(*this, {});
}

void BannerView::Fail(const std::string& message) {
  // Cleared before the event, so that a handler may call LoadAd again without being told that a
  // load is pending.
  loading_ = false;
  Log::Info("BannerView: failed to load -> " + message);
  OnAdFailedToLoad.Raise(*this, {message});
}

void BannerView::Build() {
  // A later load keeps the strip that is already there instead of adding a second one.
  if (object_) return;
  Engine::Scene* scene = Engine::RunningScene("BannerView");
  if (scene == nullptr) return;
  const bool top = adPosition_ == AdPosition::Top;
  const auto height = static_cast<float>(adSize_.height);
  Engine::SceneObject& root = scene->CreateObject(
      {.name = kObjectName, .position = {0.f, detail::ScreenEdgeAnchor::CentreY(*scene, top, height), 0.f},
       .active = false});
  root.DontDestroyOnLoad();
  root.AddComponent<detail::ScreenEdgeAnchor>(top, height);
  root.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = kBannerPanelDepth});

  Engine::SceneObject& strip = root.AddChild({.name = "strip"});
  strip.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = {.width = adSize_.width, .height = adSize_.height}, .image = kImage});
  strip.AddComponent<UI::BoxCollider>().FitToWidget();
  auto& touch = strip.AddComponent<detail::AdTouchTarget>();
  // The strip belongs to the scene, not to this view, so its tap callback checks the token before
  // it uses the view.
  std::weak_ptr<const int> watch = alive_;
  touch.onClick = [this, watch] {
    if (!watch.expired()) Click();
  };

  // Every ad says that it is one, in type as large as the game's smallest
  // (14 CSS px on a phone 360 wide); the badge grows leftwards from the 52
  // that "Ad" takes to what its word needs.
  const char* adWord = Engine::Tr("Ad");
  const int badgeWidth = UI::BoxWidthFor(strip.GetScene(), adWord, 28, 52, 6);
  // The shift by half the extra width holds the right edge still. On a 720 strip a badge of 52 is
  // centred at 330 and one of 72 at 320, and both end at 356.
  Engine::SceneObject& badge = strip.AddChild(
      {.name = "adBadge",
       .position = {static_cast<float>(adSize_.width) * 0.5f - 30.f - static_cast<float>(badgeWidth - 52) * 0.5f,
                    static_cast<float>(adSize_.height) * 0.5f - 18.f, 0.f}});
  badge.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = {.width = badgeWidth, .height = 34, .depth = 1, .color = {1.f, 0.784f, 0.239f, 1.f}}});
  badge.AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = badgeWidth, .height = 34, .depth = 2, .color = {0.13f, 0.13f, 0.13f, 1.f}},
      .text = adWord,
      .fontSize = 28});
  object_ = root.GetHandle();
}

void BannerView::Refresh() {
  // Before the first load there is no object; the flags alone keep the wish until CompleteLoad
  // calls this again.
  if (Engine::SceneObject* object = object_.Get()) object->SetActive(loaded_ && shown_ && !destroyed_);
}

void BannerView::Show() {
  if (destroyed_) return;
  shown_ = true;
  Refresh();
}

void BannerView::Hide() {
  if (destroyed_) return;
  shown_ = false;
  Refresh();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loading_ = false;
  loaded_ = false;
  shown_ = false;
  if (Engine::SceneObject* object = object_.Get()) object->Destroy();
  object_.Reset();
}

bool BannerView::IsVisible() const {
  const Engine::SceneObject* object = object_.Get();
  return object != nullptr && object->ActiveInHierarchy() && !object->IsDestroying();
}

void BannerView::Click() {
  if (destroyed_ || !IsVisible()) return;
  OnAdOpening.Raise(*this, {});
  OnAdLeavingApplication.Raise(*this, {});
  OnAdClosed.Raise(*this, {});
}

}  // namespace AdSdk
