// The offline ad SDK's interstitial: a full-screen panel of our own with a
// close button, loaded after a short delay and shown once per load.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/ad_request.h"
#include "ads/ad_types.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace AdSdk {

class InterstitialAd : public AdObject {
 public:
  // The shown panel's object, its close button in the corner and the wide
  // button below the message that closes it too.
  static constexpr const char* kObjectName = "AdInterstitial";
  static constexpr const char* kCloseButtonName = "closeBtn";
  static constexpr const char* kContinueButtonName = "continueBtn";

  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd() override;
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdClosed;

  // Completes after kLoadDelaySeconds. Ignored while a load is pending, the
  // ad is loaded or it is showing.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  // Shows the loaded ad (and uses the load up); without one a warning.
  void Show();
  // The close button, or the back key while showing: hides the panel and
  // raises the closed event.
  void Close();
  // Takes the panel away without an event; later calls do nothing.
  void Destroy();

  const std::string& AdUnitId() const override { return adUnitId_; }
  bool IsLoading() const { return loading_; }
  bool IsShowing() const;
  bool IsDestroyed() const { return destroyed_; }
  Engine::SceneObject* ViewObject() const { return object_.Get(); }
  const std::optional<AdRequest>& LastRequest() const { return lastRequest_; }

  // Whether an interstitial covers the running scene now, or covered it
  // earlier in this frame: the back key and touches of such a frame belong
  // to the ad, not to the game beneath.
  static bool IsAnyShowing();

 private:
  void CompleteLoad();
  void Build();

  std::string adUnitId_;
  std::optional<AdRequest> lastRequest_;
  bool loading_ = false;
  bool loaded_ = false;
  bool destroyed_ = false;
  Engine::ObjectHandle object_{};
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace AdSdk
