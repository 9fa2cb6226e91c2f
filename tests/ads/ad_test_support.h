// Test helper for the ad tests: a headless scene with a UI root and camera
// (from the toolkit's fixture), taps in design units, the back key, and a
// journal of the events an ad object raises.
#pragma once

#include <string>
#include <vector>

#include "ads/ad_types.h"
#include "ads/banner_view.h"
#include "ads/interstitial_ad.h"
#include "tests/ui/ui_fixture.h"

namespace AdTest {

class AdFixture : public UITest::UIFixture {
 protected:
  void Tap(Engine::Vector2 at) { Gesture(0, {at}); }
  void BackKey() {
    scene.Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Back));
    Frame();
  }
  void Seconds(double s) { runner.RunSeconds(s); }

  // Adds a handler for every event that writes "<event>" (or
  // "failed: <message>") into `events`, checking the sender.
  void Watch(AdSdk::BannerView& view) {
    auto note = [this, &view](const char* what) {
      return [this, &view, what](AdSdk::AdObject& sender, const AdSdk::AdEventArgs&) {
        EXPECT_EQ(&sender, &view);
        events.push_back(what);
      };
    };
    view.OnAdLoaded.Add(note("loaded"));
    view.OnAdOpening.Add(note("opening"));
    view.OnAdClosed.Add(note("closed"));
    view.OnAdLeavingApplication.Add(note("leaving"));
    view.OnAdFailedToLoad.Add([this](AdSdk::AdObject&, const AdSdk::AdFailedToLoadEventArgs& args) {
      events.push_back("failed: " + args.Message);
    });
  }
  void Watch(AdSdk::InterstitialAd& ad) {
    auto note = [this, &ad](const char* what) {
      return [this, &ad, what](AdSdk::AdObject& sender, const AdSdk::AdEventArgs&) {
        EXPECT_EQ(&sender, &ad);
        events.push_back(what);
      };
    };
    ad.OnAdLoaded.Add(note("loaded"));
    ad.OnAdOpening.Add(note("opening"));
    ad.OnAdClosed.Add(note("closed"));
    ad.OnAdFailedToLoad.Add([this](AdSdk::AdObject&, const AdSdk::AdFailedToLoadEventArgs& args) {
      events.push_back("failed: " + args.Message);
    });
  }
  std::vector<std::string> TakeEvents() {
    auto out = std::move(events);
    events.clear();
    return out;
  }

  std::vector<std::string> events;
};

inline constexpr const char* kBannerId = "ca-app-pub-1234567890123456/1111111111";
inline constexpr const char* kInterstitialId = "ca-app-pub-1234567890123456/2222222222";

}  // namespace AdTest
