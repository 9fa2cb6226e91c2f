// The offline interstitial: loading with its simulated delay, the
// full-screen panel with its close button, and its events.
#include "ads/interstitial_ad.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "ads/ad_view_parts.h"
#include "engine/design_size.h"
#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace AdSdk {

using Engine::Log;

namespace {

// Takes an interstitial through load, showing and close. LoadAd schedules CompleteLoad, which only
// marks the ad as loaded; the panel is built in Show, which uses the load up, so the next showing
// needs another LoadAd. Both buttons and the back key run one callback into Close, which notes the
// frame, removes the panel and raises the closed event. IsAnyShowing reads that frame and the
// panels in the scene, so it answers for the scene and not for a single ad.
constexpr UI::UIColor kInk{0.13f, 0.13f, 0.13f, 1.f};

// Marks a shown interstitial in the scene and gives it the back key, as
// the platform gives it to a full-screen ad.
class InterstitialPanel : public Engine::Component {
 public:
  std::function<void()> onBack;

 protected:
  void Update() override {
    if (onBack && Engine::Input::BackKeyDown()) {
      // The callback leads to Close, which destroys the object holding onBack; the copy keeps the
      // function alive until it returns.
      auto fn = onBack;
      fn();
    }
  }
};

// The frame in which an interstitial of the scene last closed.
struct InterstitialFrames {
  // The largest value stands for no close yet. Zero would look like a close in frame 0.
  std::uint64_t closedFrame = std::numeric_limits<std::uint64_t>::max();
};

// A panel that is hidden or already being destroyed counts as gone, even while its object can
// still be found.
bool Live(const Engine::SceneObject* object) {
  return object != nullptr && object->ActiveInHierarchy() && !object->IsDestroying();
}

}  // namespace

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::LoadAd(const AdRequest& request) {
  if (destroyed_) {
    Log::Warning("InterstitialAd: LoadAd() -> the interstitial was destroyed");
    return;
  }
  if (loading_ || loaded_ || IsShowing()) {
    Log::Info("InterstitialAd: LoadAd() -> already loading, loaded or showing");
    return;
  }
  lastRequest_ = request;
  loading_ = true;
  Log::Info("InterstitialAd: LoadAd() -> " + adUnitId_ + " " + request.Describe());
  if (!detail::Schedule("InterstitialAd.LoadAd", kLoadDelaySeconds, alive_, [this] { CompleteLoad(); })) {
    // No timed call will clear the flag in this case. It is reset before the event, so a handler
    // can ask for another load.
    loading_ = false;
    Log::Info("InterstitialAd: failed to load -> no scene is running");
    OnAdFailedToLoad.Raise(*this, {"no scene is running"});
  }
}

void InterstitialAd::CompleteLoad() {
  loading_ = false;
  // A load that was pending when Destroy ran still arrives while the ad object exists; it ends
  // here without an event.
  if (destroyed_) return;
  if (!IsStandardAdUnitId(adUnitId_)) {
    const std::string message =
        "ad unit id \"" + adUnitId_ + "\" is not of the form ca-app-pub-<16 digits>/<10 digits>";
    Log::Info("InterstitialAd: failed to load -> " + message);
    OnAdFailedToLoad.Raise(*this, {message});
    return;
  }
  loaded_ = true;
  OnAdLoaded.Raise(*this, {});
}

void InterstitialAd::Show() {
  if (destroyed_) return;
  if (!loaded_) {
    Log::Warning("InterstitialAd: Show() -> not loaded");
    return;
  }
  if (IsShowing()) return;
  Build();
  // Without a running scene Build leaves the handle empty. The load is not used up then, and a
  // later Show can still present it.
  if (!object_) return;
  loaded_ = false;
  OnAdOpening.Raise(*this, {});
}

void InterstitialAd::Close() {
  if (!IsShowing()) return;
  if (Engine::SceneObject* object = object_.Get()) {
    Engine::Scene& scene = object->GetScene();
    // The frame is kept in the scene's state rather than in this ad, so IsAnyShowing can find it
    // after the panel has gone.
    scene.LayerState<InterstitialFrames>().closedFrame = scene.Clock().FrameCount();
    object->SetActive(false);
    object->Destroy();
  }
  // The handle is emptied before the event, so a closed handler that calls LoadAd for the next ad
  // is not refused as still showing.
  object_.Reset();
  OnAdClosed.Raise(*this, {});
}

void InterstitialAd::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loading_ = false;
  loaded_ = false;
  if (Engine::SceneObject* object = object_.Get()) object->Destroy();
  object_.Reset();
}

bool InterstitialAd::IsShowing() const { return Live(object_.Get()); }

bool InterstitialAd::IsAnyShowing() {
  Engine::Scene* scene = Engine::Scene::Current();
  if (scene == nullptr) return false;
  // If the ad closes in frame 500, a check later in frame 500 still answers true, so the back key
  // that closed it does not also act on the game. From frame 501 only live panels count.
  if (scene->LayerState<InterstitialFrames>().closedFrame == scene->Clock().FrameCount()) return true;
  for (auto* panel : scene->FindObjectsOfType<InterstitialPanel>()) {
    if (Live(&panel->Object())) return true;
  }
  return false;
}

void InterstitialAd::Build() {
  Engine::Scene* scene = Engine::RunningScene("InterstitialAd");
  if (scene == nullptr) return;
  const float height = detail::DesignHeight(*scene);
  // Created inactive and switched on at the end, so the panel does not appear half built.
  Engine::SceneObject& root = scene->CreateObject({.name = kObjectName, .active = false});
  root.DontDestroyOnLoad();
  root.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = kInterstitialPanelDepth});
  std::weak_ptr<const int> watch = alive_;
  // One callback serves the back key and both buttons. The panel belongs to the scene and could
  // outlast this ad, hence the token check.
  auto close = [this, watch] {
    if (!watch.expired()) Close();
  };
  root.AddComponent<InterstitialPanel>().onBack = close;

  // The backdrop takes every touch that misses the close button, so
  // nothing reaches the game beneath.
  Engine::SceneObject& backdrop = root.AddChild({.name = "backdrop"});
  // Eight design widths and four heights: the bars beside the design area
  // of any window shape are covered too.
  backdrop.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 8 * Engine::kDesignWidth,
                                                                 .height = 4 * static_cast<int>(height),
                                                                 .color = {0.09f, 0.15f, 0.19f, 0.94f}}});
  // The backdrop has a collider but no touch target, so a tap beside the card is swallowed without
  // closing the ad.
  backdrop.AddComponent<UI::BoxCollider>().FitToWidget();

  // A nine-sliced card keeps its corners round at this size; the badge and
  // the close button sit inside them.
  Engine::SceneObject& card = root.AddChild({.name = "card"});
  // Widget depths order the parts inside the panel: card 1, logo 2, texts 3, badge and button
  // plates 4, and what lies on those plates 5. A new part needs a depth that fits this order.
  card.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 600, .height = 760, .depth = 1}, .image = "popup_frame"}});

  // The house ad promotes another title of ours.
  Engine::SceneObject& logo = card.AddChild({.name = "logo", .position = {0.f, 150.f, 0.f}});
  logo.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = {.width = 480, .height = 200, .depth = 2}, .image = "promo_railyard"});

  // The boxes are stacked around the card's centre without overlapping: logo from 250 down to 50,
  // headline from 15 to -35, body from -35 to -145 and the continue button from -195 to -305.
  // Making one taller means moving its neighbours.
  Engine::SceneObject& headline = card.AddChild({.name = "headline", .position = {0.f, -10.f, 0.f}});
  headline.AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 520, .height = 50, .depth = 3, .color = kInk}, .text = Engine::Tr("Our new puzzle"), .fontSize = 40});

  Engine::SceneObject& body = card.AddChild({.name = "body", .position = {0.f, -90.f, 0.f}});
  body.AddComponent<UI::UILabel>(UI::UILabelDef{.widget = {.width = 480, .height = 110, .depth = 3, .color = kInk},
                                                .text = Engine::Tr("Shunt the wagons and clear the line. Free to play."),
                                                .fontSize = 30,
                                                .wrap = true});

  // The card reaches 300 sideways and 380 up from its centre. This button of 88 ends at 218 + 44 =
  // 262 and 300 + 44 = 344, which leaves 38 and 36 units to the edges.
  Engine::SceneObject& closeBtn = card.AddChild({.name = kCloseButtonName, .position = {218.f, 300.f, 0.f}});
  // The plates are nine-sliced: their corners keep their shape at any size.
  closeBtn.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 88, .height = 88, .depth = 4}, .image = "btn_plate"}});
  closeBtn.AddComponent<UI::BoxCollider>().FitToWidget();
  closeBtn.AddComponent<UI::UIFocusable>();
  auto& touch = closeBtn.AddComponent<detail::AdTouchTarget>();
  touch.pressedImage = "btn_plate_pressed";
  touch.onClick = close;
  Engine::SceneObject& icon = closeBtn.AddChild({.name = "icon"});
  icon.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 56, .height = 56, .depth = 5}, .image = "icon_cancel"});

  // Grown rightwards from the 60 that "Ad" takes, its left edge kept.
  const char* adWord = Engine::Tr("Ad");
  const int badgeWidth = UI::BoxWidthFor(card.GetScene(), adWord, 28, 60, 6);
  // Half the extra width is added to the centre: a badge of 60 is centred at -222 and one of 100
  // at -202, and both start at -252.
  Engine::SceneObject& badge =
      card.AddChild({.name = "adBadge", .position = {-222.f + static_cast<float>(badgeWidth - 60) * 0.5f, 312.f, 0.f}});
  badge.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = {.width = badgeWidth, .height = 36, .depth = 4, .color = {1.f, 0.784f, 0.239f, 1.f}}});
  badge.AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = badgeWidth, .height = 36, .depth = 5, .color = kInk}, .text = adWord, .fontSize = 28});

  // A big target for the thumb that does what the corner button does.
  Engine::SceneObject& continueBtn = card.AddChild({.name = kContinueButtonName, .position = {0.f, -250.f, 0.f}});
  continueBtn.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 360, .height = 110, .depth = 4}, .image = "btn_plate_ok"}});
  continueBtn.AddComponent<UI::BoxCollider>().FitToWidget();
  continueBtn.AddComponent<UI::UIFocusable>(UI::UIFocusableDef{.preferred = true});
  auto& proceed = continueBtn.AddComponent<detail::AdTouchTarget>();
  proceed.pressedImage = "btn_plate_pressed";
  proceed.onClick = close;
  Engine::SceneObject& label = continueBtn.AddChild({.name = "label", .position = {0.f, 4.f, 0.f}});
  label.AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 340, .height = 50, .depth = 5, .color = kInk}, .text = Engine::Tr("Continue"), .fontSize = 40});

  // Show takes a filled handle as the sign that the panel was built. It is stored before
  // activation, so IsShowing finds the panel as soon as it is active.
  object_ = root.GetHandle();
  root.SetActive(true);
}

}  // namespace AdSdk
