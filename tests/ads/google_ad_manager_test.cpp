// The ad manager on the offline SDK: its creation, start-up requests, the
// banner handlers' lines, the interstitial cycle and the failure paths.
#include "ads/google_ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/settings.h"
#include "tests/ads/ad_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using AdTest::AdFixture;
using TestSupport::LogCapture;
using Strings = std::vector<std::string>;

// Runs a GoogleADManager against the offline ad SDK in a headless scene and checks what it shows,
// logs and requests again. SetUp puts two well-formed unit ids into the shared GameSettings; a
// test may swap them with UseIds before Started creates the manager, whose Start makes the first
// requests. Frame and Seconds then move the scene on so that loads, retries and closings can
// happen. The settings outlive a test, so TearDown puts back the copy saved at construction.
class GoogleADManagerTest : public AdFixture {
 protected:
  void SetUp() override { UseIds(AdTest::kBannerId, AdTest::kInterstitialId); }
  void TearDown() override { GameSettings::SetCurrent(saved_); }

  // Starts from saved_, not from the current settings, so a second call replaces both ids of the
  // first and leaves the other settings as they were. Call it before the request that is to use
  // the ids.
  void UseIds(const std::string& banner, const std::string& interstitial) {
    GameSettings settings = saved_;
    settings.bannerAdUnitId = banner;
    settings.interstitialAdUnitId = interstitial;
    GameSettings::SetCurrent(settings);
  }

  // A started manager (its Start runs before the first frame).
  GoogleADManager& Started() {
    // With no manager in the scene the accessor creates one; the frame after it runs Start and so
    // the first requests. Loads are still under way on return, so tests add about half a second
    // before expecting an ad.
    GoogleADManager* ads = GoogleADManager::gs_oInstance();
    Frame();
    return *ads;
  }

  // Compares whole lines, so a longer line that merely contains the text is not counted. Used
  // where the number of times something was logged is the point.
  static int Count(const LogCapture& log, const std::string& line) {
    const auto texts = log.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), line));
  }

  // Initialised when the test object is built, before SetUp, so it holds the settings from before
  // the test ids went in.
  GameSettings saved_ = GameSettings::Current();
};

// The count of "Create" lines tells making from finding: the second accessor call returns the same
// pointer and leaves the count at 1.
TEST_F(GoogleADManagerTest, TheAccessorMakesOneKeptInstanceOrFindsTheScenes) {
  LogCapture log;
  GoogleADManager* made = GoogleADManager::gs_oInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Object().Name(), "GoogleADManager");
  EXPECT_TRUE(made->Object().KeptOnLoad());
  EXPECT_EQ(GoogleADManager::gs_oInstance(), made);
  EXPECT_EQ(Count(log, "GoogleADManager Create"), 1);

  // Once that one is gone, the accessor finds one the scene holds.
  made->Object().Destroy();
  Frame();
  auto& own = scene.CreateObject({.name = "Services"}).AddComponent<GoogleADManager>();
  EXPECT_TRUE(own.Object().KeptOnLoad());  // marked when created
  EXPECT_EQ(GoogleADManager::gs_oInstance(), &own);
  // The second line comes from adding the component by hand; the accessor call after it found that
  // one and created no third.
  EXPECT_EQ(Count(log, "GoogleADManager Create"), 2);
}

TEST_F(GoogleADManagerTest, StartInitialisesRequestsBothAndShowsTheBannerOnceLoaded) {
  LogCapture log;
  GoogleADManager& ads = Started();
  EXPECT_TRUE(log.Contains("RequestBanner."));
  ASSERT_TRUE(ads.bannerView);
  ASSERT_TRUE(ads.interstitialAd);
  EXPECT_EQ(ads.bannerView->AdUnitId(), AdTest::kBannerId);
  EXPECT_EQ(ads.bannerView->Size(), AdSdk::AdSize::Banner());
  EXPECT_EQ(ads.bannerView->Position(), AdSdk::AdPosition::Top);
  EXPECT_EQ(ads.interstitialAd->AdUnitId(), AdTest::kInterstitialId);
  // The view exists as soon as the request is made, but nothing is visible until the load has
  // finished.
  EXPECT_FALSE(ads.bannerView->IsVisible());

  Seconds(0.1);
  EXPECT_TRUE(log.Contains("GoogleADManager: MobileAds.Initialize() -> OfflineAds: Ready (house ads served on the device)"));
  Seconds(0.4);
  // Both lines belong to the banner. The interstitial's load writes none, as the failed-banner
  // test shows: there the count is 0 although the interstitial loads.
  EXPECT_EQ(Count(log, "HandleAdLoaded event received"), 2);
  EXPECT_TRUE(ads.bannerView->IsVisible());
  EXPECT_TRUE(ads.interstitialAd->IsLoaded());

  // Every request carries the same three items.
  for (const auto* request : {&*ads.bannerView->LastRequest(), &*ads.interstitialAd->LastRequest()}) {
    EXPECT_EQ(request->Keywords(), Strings{"game"});
    EXPECT_EQ(request->ChildDirectedTreatment(), true);
    EXPECT_EQ(request->Extras(), (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
  }
}

TEST_F(GoogleADManagerTest, PopupShowTrueShowsTheBannerAndFalseNeverHidesIt) {
  GoogleADManager* ads = GoogleADManager::gs_oInstance();
  // Before RequestBanner has run: no banner view, no interstitial.
  LogCapture early;
  // The manager exists but no frame has run, so both views are still missing. The calls have to
  // cope with that silently; the "ad is not loaded." line needs an interstitial to exist.
  ads->PopupShow(true);
  EXPECT_FALSE(ads->VideoBannerShow(false));
  EXPECT_TRUE(early.Lines().empty());

  Frame();
  Seconds(0.5);
  ads->bannerView->Hide();  // as if the platform had taken it away
  ads->PopupShow(false);
  EXPECT_FALSE(ads->bannerView->IsVisible());
  ads->PopupShow(true);
  EXPECT_TRUE(ads->bannerView->IsVisible());
  // Repeated on a visible banner: together with the call on the hidden one above, this shows that
  // false leaves the state alone both ways.
  ads->PopupShow(false);
  EXPECT_TRUE(ads->bannerView->IsVisible());
}

TEST_F(GoogleADManagerTest, AnInterstitialShowsWhenLoadedAndTheNextIsRequestedWhenItCloses) {
  GoogleADManager& ads = Started();
  LogCapture log;
  // The interstitial was requested a moment ago and is still loading, so the call is refused and
  // says so in the log.
  EXPECT_FALSE(ads.VideoBannerShow(false));
  EXPECT_EQ(log.Texts(), Strings{"ad is not loaded."});

  Seconds(0.5);
  EXPECT_TRUE(ads.VideoBannerShow(false));
  EXPECT_TRUE(ads.interstitialAd->IsShowing());
  log.Clear();
  // An ad on screen no longer counts as ready to show, so a second call is refused with the same
  // line instead of opening it twice.
  EXPECT_FALSE(ads.VideoBannerShow(true));  // giveChance changes nothing
  EXPECT_EQ(log.Texts(), Strings{"ad is not loaded."});

  BackKey();  // closes it, as the close button does
  EXPECT_FALSE(ads.interstitialAd->IsShowing());
  // The next request is already under way when the closing frame ends, with no call from the test;
  // half a second later that ad can be shown.
  EXPECT_TRUE(ads.interstitialAd->IsLoading());
  Seconds(0.5);
  EXPECT_TRUE(ads.VideoBannerShow(false));

  // The close button of the panel works the same way.
  Engine::SceneObject* close = nullptr;
  // Looks the button up by name under the ad's own view, so the test does not depend on where the
  // panel places it.
  for (auto* o : ads.interstitialAd->ViewObject()->GetComponentsInChildren<UI::UISprite>()) {
    if (o->Object().Name() == AdSdk::InterstitialAd::kCloseButtonName) close = &o->Object();
  }
  ASSERT_NE(close, nullptr);
  Tap({close->Position().x, close->Position().y});
  EXPECT_FALSE(ads.interstitialAd->IsShowing());
  EXPECT_TRUE(ads.interstitialAd->IsLoading());
}

TEST_F(GoogleADManagerTest, BannerTapsAreLoggedByTheHandlers) {
  GoogleADManager& ads = Started();
  Seconds(0.5);
  ASSERT_TRUE(ads.bannerView->IsVisible());
  LogCapture log;
  // The point is horizontally central and high up, where the banner sits, so the tap lands on the
  // strip.
  Tap({0, 600});
  // Comparing the whole list checks the order as well, and that one tap writes no other line.
  EXPECT_EQ(log.Texts(), (Strings{"HandleAdOpened event received", "HandleAdLeavingApplication event received",
                                  "HandleAdClosed event received"}));
}

TEST_F(GoogleADManagerTest, AFailedBannerIsLoggedAndNotRequestedAgain) {
  // Just the banner's id is malformed, so the interstitial still loads and can be shown at the
  // end.
  UseIds("my-banner", AdTest::kInterstitialId);
  GoogleADManager& ads = Started();
  LogCapture log;
  Seconds(0.5);
  EXPECT_TRUE(log.Contains(
      "HandleFailedToReceiveAd event received with message: ad unit id \"my-banner\" is not of the form "
      "ca-app-pub-<16 digits>/<10 digits>"));
  EXPECT_EQ(Count(log, "HandleAdLoaded event received"), 0);
  log.Clear();
  Seconds(5.0);
  EXPECT_TRUE(log.Lines().empty());  // nothing is requested again
  EXPECT_FALSE(ads.bannerView->IsLoading());

  // IsShown reflects the request to show, IsVisible needs a loaded ad too; after a failed load the
  // two differ.
  ads.PopupShow(true);  // still asks the banner view to show
  EXPECT_TRUE(ads.bannerView->IsShown());
  EXPECT_FALSE(ads.bannerView->IsVisible());
  EXPECT_TRUE(ads.VideoBannerShow(false));  // the interstitial is another unit
}

// The delay is 2 to the power of the failure count, held at 64 s: five failures give 32, six give
// 64, and seven stay at 64 instead of 128. The case of 40 checks that a long run of failures
// cannot overflow the doubling.
TEST_F(GoogleADManagerTest, TheRetryDelayDoublesFromTwoSecondsUpToItsBound) {
  const std::vector<std::pair<int, float>> cases = {{1, 2.f},  {2, 4.f},  {3, 8.f},   {4, 16.f},
                                                    {5, 32.f}, {6, 64.f}, {7, 64.f},  {40, 64.f}};
  for (const auto& [failures, seconds] : cases) {
    EXPECT_EQ(GoogleADManager::InterstitialRetryDelay(failures), seconds) << failures << " failures";
  }
}

TEST_F(GoogleADManagerTest, AFailedInterstitialIsRequestedAgainAfterAGrowingDelay) {
  UseIds(AdTest::kBannerId, "ca-app-pub-1234567890123456/22");
  GoogleADManager& ads = Started();
  // Attached after the first request, yet in time for its failure, which arrives in a later frame.
  // The handlers keep hearing the retries because the manager loads the same interstitial object
  // again.
  Watch(*ads.interstitialAd);
  LogCapture log;
  // Game time from each failure to the next request, counted in frames.
  std::vector<double> gaps;
  double failedAt = -1.0;
  bool wasLoading = true;
  // The expected waits add up to 254 s, so 400 s leaves room for the loads between them and still
  // ends the loop if a retry does not come.
  while (gaps.size() < 8 && scene.Clock().Now() < 400.0) {
    Frame();
    for (const std::string& event : TakeEvents()) {
      EXPECT_TRUE(event.starts_with("failed: ")) << event;
      failedAt = scene.Clock().Now();
      wasLoading = false;
    }
    const bool loading = ads.interstitialAd->IsLoading();
    // Notes the gap on the change from not loading to loading, so a load lasting many frames is
    // counted once. The first request has no failure before it and is left out.
    if (loading && !wasLoading && failedAt >= 0.0) gaps.push_back(scene.Clock().Now() - failedAt);
    wasLoading = loading;
  }
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
  ASSERT_EQ(gaps.size(), expected.size());
  // Both ends of a gap are read at frame boundaries, so it may be off by about a frame of 1/60 s.
  for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 1.5 / 60.0) << "retry " << i + 1;
  // Eight gaps mean eight failures, each followed by a request; the eighth retry has only just
  // started and has not failed yet.
  EXPECT_EQ(ads.InterstitialFailuresInARow(), 8);
  EXPECT_TRUE(log.Contains("GoogleADManager: interstitial failed to load (ad unit id \"ca-app-pub-1234567890123456/22\" is "
                           "not of the form ca-app-pub-<16 digits>/<10 digits>); asking again in 64 s"));
  EXPECT_FALSE(ads.VideoBannerShow(false));
}

TEST_F(GoogleADManagerTest, ALoadThatSucceedsEndsTheRetriesAndClearsTheFailureCount) {
  UseIds(AdTest::kBannerId, "ca-app-pub-1234567890123456/22");
  GoogleADManager& ads = Started();
  // Half a second for each load plus the waits of 2 s and 4 s between them; the next retry would
  // be due 8 s after the third failure.
  Seconds(0.5 + 2.0 + 0.5 + 4.0 + 0.5);  // three failures
  ASSERT_EQ(ads.InterstitialFailuresInARow(), 3);
  // The unit is fixed (as after an update of the settings): the next
  // interstitial loads.
  UseIds(AdTest::kBannerId, AdTest::kInterstitialId);
  // Asks for both ads anew with the ids now in the settings, and must also drop the retry still
  // waiting from the old interstitial.
  ads.RequestBanner();
  Seconds(0.5);
  ASSERT_TRUE(ads.interstitialAd->IsLoaded());
  EXPECT_EQ(ads.InterstitialFailuresInARow(), 0);
  // The retry that was waiting (8 s after the third failure) is gone.
  LogCapture log;
  // Longer than the 8 s pending and the 64 s bound, so a leftover retry would fire in this time
  // and log that the ad is already loaded.
  Seconds(70.0);
  EXPECT_FALSE(log.Contains("InterstitialAd: LoadAd() -> already loading, loaded or showing"));
  EXPECT_TRUE(ads.VideoBannerShow(false));
}

TEST_F(GoogleADManagerTest, DestroyingTheManagerTakesTheBannerWithIt) {
  GoogleADManager& ads = Started();
  Seconds(0.5);
  // A handle turns false once its object is gone, so it can be tested after the destruction, where
  // a plain pointer would dangle.
  Engine::ObjectHandle strip = ads.bannerView->ViewObject()->GetHandle();
  ads.Object().Destroy();
  Frame();
  EXPECT_FALSE(strip);
  for (auto* object : scene.RootObjects()) EXPECT_NE(object->Name(), AdSdk::BannerView::kObjectName);
}

}  // namespace
