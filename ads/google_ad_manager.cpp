// The ad manager: SDK start-up, the banner and interstitial requests, the
// banner's event handlers and the calls the game makes.
#include "ads/google_ad_manager.h"

#include <algorithm>

#include "ads/mobile_ads.h"
#include "data/settings.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/scene.h"

using Engine::Log;

namespace {
// Owns the game's one banner and one interstitial and keeps both supplied. Start() begins SDK
// initialisation and calls RequestBanner(), which makes both ads, attaches their handlers and
// starts the loads. A loaded banner shows itself through its handler, while a loaded interstitial
// waits for VideoBannerShow(). Closing the interstitial or failing to load it leads to another
// request, the latter after a growing delay. Handlers reach the manager through a handle, as the
// ads' events and the SDK callback may come when it is gone.
constexpr const char* kRetryInterstitial = "GoogleADManager.RetryInterstitial";
}  // namespace

GoogleADManager* GoogleADManager::gs_oInstance() {
  // A cached manager that is being destroyed counts as none, so the search below runs again and
  // the cache is replaced. Callers must still expect null when no scene is running.
  if (GoogleADManager* cached = s_oInstance.Get(); cached != nullptr && !cached->IsDestroying()) {
    return cached;
  }
  Log::Info("GoogleADManager Create");
  Engine::Scene* scene = Engine::RunningScene("GoogleADManager: gs_oInstance()");
  if (scene == nullptr) return nullptr;
  GoogleADManager* found = scene->FindObjectOfType<GoogleADManager>();
  if (found == nullptr) {
    Engine::SceneObject& object = scene->CreateObject({.name = "GoogleADManager"});
    found = &object.AddComponent<GoogleADManager>();
    object.DontDestroyOnLoad();
  }
  s_oInstance = Engine::MakeHandle(*found);
  return found;
}

void GoogleADManager::Awake() { Object().DontDestroyOnLoad(); }

void GoogleADManager::Start() {
  Engine::Handle<GoogleADManager> self = Engine::MakeHandle(*this);
  AdSdk::MobileAds::Initialize([self](const AdSdk::InitializationStatus& status) {
    if (self) Log::Info("GoogleADManager: MobileAds.Initialize() -> " + status.ToString());
  });
  // The requests don't wait for the initialisation callback, which does no more than log the
  // status.
  RequestBanner();
}

void GoogleADManager::OnDestroy() {
  // Takes the strip down with the manager: its object is kept across scene changes, so a scene
  // change alone would not remove it.
  if (bannerView) bannerView->Destroy();
}

void GoogleADManager::PopupShow(bool _bShow) {
  if (!bannerView) return;
  if (_bShow) bannerView->Show();
}

bool GoogleADManager::VideoBannerShow(bool /*giveChance*/) {
  if (!interstitialAd) return false;
  // True means that Show() was called on a loaded ad. On false nothing is shown and nothing is
  // queued for later, so the caller should simply go on.
  if (interstitialAd->IsLoaded()) {
    interstitialAd->Show();
    return true;
  }
  Log::Info("ad is not loaded.");
  return false;
}

AdSdk::AdRequest GoogleADManager::createAdRequest() const {
  return AdSdk::AdRequest::Builder()
      .AddKeyword("game")
      .TagForChildDirectedTreatment(true)
      .AddExtra("color_bg", "9B30FF")
      .Build();
}

void GoogleADManager::RequestBanner() {
  Log::Info("RequestBanner.");
  const GameSettings& settings = GameSettings::Current();
  Engine::Handle<GoogleADManager> self = Engine::MakeHandle(*this);

  // Calling this again replaces the earlier view, whose destructor removes its strip.
  bannerView = std::make_unique<AdSdk::BannerView>(settings.bannerAdUnitId, AdSdk::AdSize::Banner(),
                                                   AdSdk::AdPosition::Top);
  // Handlers are added before LoadAd(), which can raise the failure event before it returns.
  bannerView->OnAdLoaded.Add([self](AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args) {
    if (self) self->HandleOnAdLoaded(sender, args);
  });
  bannerView->OnAdFailedToLoad.Add([self](AdSdk::AdObject& sender, const AdSdk::AdFailedToLoadEventArgs& args) {
    if (self) self->HandleOnAdFailedToLoad(sender, args);
  });
  bannerView->OnAdOpening.Add([self](AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args) {
    if (self) self->HandleOnAdOpened(sender, args);
  });
  bannerView->OnAdClosed.Add([self](AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args) {
    if (self) self->HandleOnAdClosed(sender, args);
  });
  bannerView->OnAdLeavingApplication.Add([self](AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args) {
    if (self) self->HandleOnAdLeavingApplication(sender, args);
  });
  bannerView->LoadAd(createAdRequest());

  interstitialAd = std::make_unique<AdSdk::InterstitialAd>(settings.interstitialAdUnitId);
  // A closed ad is replaced by a new load at once, so at most one is
  // pending or ready; a failed load is asked for again later.
  interstitialAd->OnAdLoaded.Add([self](AdSdk::AdObject&, const AdSdk::AdEventArgs&) {
    if (!self) return;
    // A success ends the run of failures, so the next failure waits 2 s again, and any retry still
    // pending is dropped.
    self->interstitialFailures_ = 0;
    self->CancelInvoke(kRetryInterstitial);
  });
  interstitialAd->OnAdFailedToLoad.Add([self](AdSdk::AdObject&, const AdSdk::AdFailedToLoadEventArgs& args) {
    if (self) self->OnInterstitialFailedToLoad(args.Message);
  });
  interstitialAd->OnAdClosed.Add([self](AdSdk::AdObject&, const AdSdk::AdEventArgs&) {
    // By now Show() has cleared the loaded flag and Close() has let go of the panel, so LoadAd()
    // accepts the request. In the opening event it would be refused, as the ad is still showing.
    if (self && self->interstitialAd) self->interstitialAd->LoadAd(self->createAdRequest());
  });
  interstitialAd->LoadAd(createAdRequest());
}

float GoogleADManager::InterstitialRetryDelay(int failuresInARow) {
  float delay = kFirstInterstitialRetrySeconds;
  // One failure gives 2 s, three give 2 * 2 * 2 = 8 s, and six or more give 64 s. The loop stops
  // at the maximum, so a long run of failures can't overflow the delay. Zero or less gives the
  // first delay.
  for (int n = 1; n < failuresInARow && delay < kMaxInterstitialRetrySeconds; ++n) delay *= 2.f;
  return std::min(delay, kMaxInterstitialRetrySeconds);
}

void GoogleADManager::OnInterstitialFailedToLoad(const std::string& message) {
  // Without a later request no interstitial would ever show again in this
  // run; the growing delay keeps a unit that always fails from asking on
  // every few frames.
  ++interstitialFailures_;
  const float delay = InterstitialRetryDelay(interstitialFailures_);
  Log::Info("GoogleADManager: interstitial failed to load (" + message + "); asking again in " +
            std::to_string(static_cast<int>(delay)) + " s");
  // Cancelling first leaves at most one retry pending under this name.
  CancelInvoke(kRetryInterstitial);
  Invoke(kRetryInterstitial, delay, [this] {
    // The failed load cleared its loading flag before raising the event, so this request is not
    // turned away as a duplicate.
    if (interstitialAd) interstitialAd->LoadAd(createAdRequest());
  });
}

void GoogleADManager::HandleOnAdLoaded(AdSdk::AdObject& /*sender*/, const AdSdk::AdEventArgs& /*args*/) {
  // Once as the component's own print, once through the log; both reach
  // the engine log here.
  Log::Info("HandleAdLoaded event received");
  Log::Info("HandleAdLoaded event received");
  // The banner is asked to show as soon as it loads, without waiting for a screen to call
  // PopupShow().
  PopupShow(true);
}

void GoogleADManager::HandleOnAdFailedToLoad(AdSdk::AdObject& /*sender*/,
                                             const AdSdk::AdFailedToLoadEventArgs& args) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void GoogleADManager::HandleOnAdOpened(AdSdk::AdObject& /*sender*/, const AdSdk::AdEventArgs& /*args*/) {
  Log::Info("HandleAdOpened event received");
}

void GoogleADManager::HandleOnAdClosed(AdSdk::AdObject& /*sender*/, const AdSdk::AdEventArgs& /*args*/) {
  Log::Info("HandleAdClosed event received");
}

void GoogleADManager::HandleOnAdLeavingApplication(AdSdk::AdObject& /*sender*/,
                                                   const AdSdk::AdEventArgs& /*args*/) {
  Log::Info("HandleAdLeavingApplication event received");
}
