// The offline ad SDK's banner: a strip of our own art against the screen's
// top (or bottom) edge, whatever the screen's shape and however it changes,
// loaded after a short delay, with the five banner events.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/ad_request.h"
#include "ads/ad_types.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace AdSdk {

class BannerView : public AdObject {
 public:
  // The view's object is named "AdBanner"; the strip under it "strip".
  static constexpr const char* kObjectName = "AdBanner";
  static constexpr const char* kImage = "banner";

  BannerView(std::string adUnitId, AdSize adSize, AdPosition adPosition);
  ~BannerView() override;
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdClosed;
  AdEvent<AdEventArgs> OnAdLeavingApplication;

  // Completes after kLoadDelaySeconds: loaded, or failed with a message
  // (a unit id not of the standard form, no scene). A load while one is
  // pending, or on a destroyed view, is ignored.
  void LoadAd(const AdRequest& request);
  // A shown banner appears once it has loaded and stays until hidden.
  void Show();
  void Hide();
  // Removes the strip for good; later calls do nothing.
  void Destroy();

  const std::string& AdUnitId() const override { return adUnitId_; }
  AdSize Size() const { return adSize_; }
  AdPosition Position() const { return adPosition_; }
  bool IsLoaded() const { return loaded_; }
  bool IsLoading() const { return loading_; }
  bool IsShown() const { return shown_; }
  bool IsDestroyed() const { return destroyed_; }
  // Whether the strip is on screen now.
  bool IsVisible() const;
  // The strip's object once loaded, else null.
  Engine::SceneObject* ViewObject() const { return object_.Get(); }
  // The last request handed to LoadAd.
  const std::optional<AdRequest>& LastRequest() const { return lastRequest_; }

  // What a tap on the strip does: opening, leaving the application (the
  // moment a network ad would hand over to the browser; this one opens
  // nothing) and closed, in that order.
  void Click();

 private:
  void CompleteLoad();
  void Fail(const std::string& message);
  void Build();
  void Refresh();

  std::string adUnitId_;
  AdSize adSize_;
  AdPosition adPosition_;
  std::optional<AdRequest> lastRequest_;
  bool loading_ = false;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  Engine::ObjectHandle object_{};
  // Watched by the pending timed call, which must not outlive the view.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace AdSdk
