// The game's advertising: the top banner, requested once and shown when a
// screen asks, and interstitials shown at fixed moments when one is ready.
#pragma once

#include <memory>
#include <string>

#include "ads/ad_request.h"
#include "ads/ad_types.h"
#include "ads/banner_view.h"
#include "ads/interstitial_ad.h"
#include "engine/component.h"
#include "engine/handle.h"

class GoogleADManager : public Engine::Component {
 public:
  // The live instance: cached, else one found in the running scene, else
  // one made on a new "GoogleADManager" object kept across scene changes.
  static GoogleADManager* gs_oInstance();

  // True shows the banner (once it exists); false changes nothing.
  void PopupShow(bool _bShow);
  // Shows the interstitial when it is loaded; else "ad is not loaded.".
  bool VideoBannerShow(bool giveChance);
  void RequestBanner();
  AdSdk::AdRequest createAdRequest() const;

  void HandleOnAdLoaded(AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args);
  void HandleOnAdFailedToLoad(AdSdk::AdObject& sender, const AdSdk::AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened(AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args);
  void HandleOnAdClosed(AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args);
  void HandleOnAdLeavingApplication(AdSdk::AdObject& sender, const AdSdk::AdEventArgs& args);

  std::unique_ptr<AdSdk::BannerView> bannerView;
  std::unique_ptr<AdSdk::InterstitialAd> interstitialAd;

  // Seconds of game time from the n-th failed interstitial load in a row
  // (n from 1) to the next request: 2 s, doubling with every further
  // failure, never more than kMaxInterstitialRetrySeconds.
  static constexpr float kFirstInterstitialRetrySeconds = 2.f;
  static constexpr float kMaxInterstitialRetrySeconds = 64.f;
  static float InterstitialRetryDelay(int failuresInARow);
  int InterstitialFailuresInARow() const { return interstitialFailures_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnInterstitialFailedToLoad(const std::string& message);

  static inline Engine::Handle<GoogleADManager> s_oInstance{};
  int interstitialFailures_ = 0;
};
