// The offline ad SDK: unit ids, requests, initialisation, the banner and
// the interstitial, with their delays, events, placement and touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_request.h"
#include "ads/ad_types.h"
#include "ads/banner_view.h"
#include "ads/interstitial_ad.h"
#include "ads/mobile_ads.h"
#include "tests/ads/ad_test_support.h"
#include "engine/front_ends.h"
#include "engine/headless_backend.h"
#include "tests/support/log_capture.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace {

using AdSdk::AdRequest;
using AdSdk::BannerView;
using AdSdk::InterstitialAd;
using AdTest::AdFixture;
using AdTest::kBannerId;
using AdTest::kInterstitialId;
using Engine::Vector2;
using Strings = std::vector<std::string>;

// What the game's back-key handling would see in a frame.
class BackKeyProbe : public Engine::Component {
 public:
  // Empty until a test sets it, so Update checks it first: calling an empty std::function throws.
  std::function<void()> onBackKey;

 protected:
  void Update() override {
    if (onBackKey && Engine::Input::BackKeyDown()) onBackKey();
  }
};

// Starts with the quote that closes the unit id, so an expected message is written as the opening
// quote, the id, then this.
const std::string kBadForm = "\" is not of the form ca-app-pub-<16 digits>/<10 digits>";

TEST(AdUnitIdTest, OnlyTheStandardFormIsAccepted) {
  // The row with 17 and 9 digits is as long as a standard id (17 + 9 = 16 + 10), so a check of
  // total length alone would let it through; each group has to be counted on its own.
  const struct {
    const char* id;
    bool standard;
  } cases[] = {
      {"ca-app-pub-1234567890123456/1234567890", true},
      {"ca-app-pub-0000000000000000/0000000000", true},
      {"ca-app-pub-123456789012345/1234567890", false},    // 15 digits
      {"ca-app-pub-12345678901234567/123456789", false},   // 17 and 9
      {"ca-app-pub-1234567890123456/12345678901", false},  // 11 unit digits
      {"ca-app-pub-1234567890123456-1234567890", false},   // no slash
      {"ca-app-pub-12345678901234x6/1234567890", false},
      {"ca-app-pub-1234567890123456/12345678x0", false},
      {"CA-APP-PUB-1234567890123456/1234567890", false},
      {"pub-1234567890123456/1234567890", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(AdSdk::IsStandardAdUnitId(c.id), c.standard);
    // "ca-app-pub-" takes 11 characters, so the 16 from index 11 are the publisher's digits:
    // "1234567890123456" for the first row. The substr runs for standard rows alone; on the empty
    // id, position 11 would throw std::out_of_range.
    EXPECT_EQ(AdSdk::PublisherOf(c.id), c.standard ? std::string_view(c.id).substr(11, 16) : "");
  }
}

// Keywords keep the order they were added in, while an extra set twice under one key keeps its
// last value: "000000" gives way to "9B30FF".
TEST(AdRequestTest, TheBuilderKeepsKeywordsTheChildFlagAndExtras) {
  const AdRequest request = AdRequest::Builder()
                                .AddKeyword("game")
                                .AddKeyword("puzzle")
                                .TagForChildDirectedTreatment(true)
                                .AddExtra("color_bg", "000000")
                                .AddExtra("color_bg", "9B30FF")
                                .Build();
  EXPECT_EQ(request.Keywords(), (Strings{"game", "puzzle"}));
  // The flag is an optional with three states. An unset one compares unequal to true, so this also
  // proves that it was set.
  EXPECT_EQ(request.ChildDirectedTreatment(), true);
  EXPECT_EQ(request.Extras(), (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
  EXPECT_EQ(request.Describe(), "keywords=[game,puzzle] childDirected=true extras={color_bg:9B30FF}");
  const AdRequest plain = AdRequest::Builder().Build();
  // Never setting the flag differs from setting it to false, and Describe() prints that state as
  // "unset".
  EXPECT_FALSE(plain.ChildDirectedTreatment().has_value());
  EXPECT_EQ(plain.Describe(), "keywords=[] childDirected=unset extras={}");
}

class MobileAdsTest : public AdFixture {};

TEST_F(MobileAdsTest, InitialisationCompletesAfterItsDelayAndLaterCallsAtOnce) {
  Strings calls;
  // The test needs an uninitialised start: once initialised, the callbacks would run inside the
  // calls and the empty check after five frames would fail.
  EXPECT_FALSE(AdSdk::MobileAds::IsInitialized());
  EXPECT_TRUE(AdSdk::MobileAds::Initialize([&](const AdSdk::InitializationStatus& s) { calls.push_back("1 " + s.ToString()); }));
  // A call made while the first is still pending is accepted too. Its callback waits for the same
  // completion and runs after the first one.
  EXPECT_TRUE(AdSdk::MobileAds::Initialize([&](const AdSdk::InitializationStatus&) { calls.push_back("2"); }));
  // Frames step at 60 a second, so five are about 0.083 s and the sixth reaches the 0.1 s delay.
  Frame(5);
  EXPECT_TRUE(calls.empty());
  Frame(1);  // 0.1 s
  EXPECT_EQ(calls, (Strings{"1 OfflineAds: Ready (house ads served on the device)", "2"}));
  EXPECT_TRUE(AdSdk::MobileAds::IsInitialized());
  AdSdk::MobileAds::Initialize([&](const AdSdk::InitializationStatus&) { calls.push_back("3"); });
  // Checked with no frame in between: after completion the callback runs within Initialize()
  // itself.
  EXPECT_EQ(calls.back(), "3");
  // One host, kept across scene changes.
  const auto hosts = scene.FindObjectsOfType<AdSdk::MobileAdsHost>();
  // An assert, not an expectation, because hosts[0] is read next. Three Initialize() calls have
  // been made by now and must have shared one host.
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0]->Object().Name(), "MobileAds");
  EXPECT_TRUE(hosts[0]->Object().KeptOnLoad());
}

class BannerTest : public AdFixture {
 protected:
  // One request for the banner tests; its keyword lets a test recognise it again through
  // LastRequest().
  AdRequest request = AdRequest::Builder().AddKeyword("game").Build();
};

TEST_F(BannerTest, LoadsAfterItsDelayAndShowsOnlyWhenShownAndLoaded) {
  BannerView banner(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
  Watch(banner);
  banner.Show();  // asked for before the load: appears when it is ready
  banner.LoadAd(request);
  // Were this call queued or started as a second load, a further "loaded" would turn up in the
  // journal beside the one expected below.
  banner.LoadAd(request);  // pending: ignored
  EXPECT_TRUE(banner.IsLoading());
  // 29 frames are about 0.483 s, one frame short of the 0.5 s load, which pins the delay to the
  // exact frame.
  Frame(29);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(banner.IsVisible());
  Frame(1);  // 0.5 s
  EXPECT_EQ(TakeEvents(), Strings{"loaded"});
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_TRUE(banner.IsVisible());
  ASSERT_TRUE(banner.LastRequest());
  EXPECT_EQ(banner.LastRequest()->Keywords(), Strings{"game"});

  banner.Hide();
  EXPECT_FALSE(banner.IsVisible());
  banner.Show();
  EXPECT_TRUE(banner.IsVisible());
  // A loaded banner may be loaded again (a refresh); it stays on screen.
  banner.LoadAd(request);
  // Checked straight after the call, before the new load completes, so a refresh must not blank
  // the strip while it waits.
  EXPECT_TRUE(banner.IsVisible());
  Seconds(0.5);
  EXPECT_EQ(TakeEvents(), Strings{"loaded"});
}

TEST_F(BannerTest, IsAStripOfTheBannerArtAtTheTopInFrontOfScreensAndPopups) {
  // Two ordinary panels at lower depths give the banner something to be in front of; without them
  // the ordering check below would pass trivially.
  Panel("Screen", 10);
  Panel("Popup", 200);
  BannerView banner(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
  banner.LoadAd(request);
  banner.Show();
  Seconds(0.5);
  Engine::SceneObject* object = banner.ViewObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Name(), "AdBanner");
  EXPECT_TRUE(object->KeptOnLoad());
  EXPECT_EQ(object->GetComponent<UI::UIPanel>()->Depth(), AdSdk::kBannerPanelDepth);
  const auto panels = UI::UIPanel::ActivePanels(scene);
  ASSERT_FALSE(panels.empty());
  // ActivePanels() lists the panels from back to front, so the last one is drawn over the others.
  EXPECT_EQ(panels.back(), object->GetComponent<UI::UIPanel>());

  UI::UIDrawList list;
  list.Build(scene);
  const UI::DrawItem* strip = nullptr;
  for (const auto& item : list.Items()) {
    // Keeps a pointer into the list's own items, so `list` must outlive `strip` and must not be
    // built again while it is in use.
    if (item.kind == UI::DrawKind::Image && item.image == "banner") strip = &item;
  }
  ASSERT_NE(strip, nullptr);
  // Design units, origin at the centre, y up: the top 110 units.
  EXPECT_EQ(strip->rect, (UI::UIRect{-360.f, 530.f, 720.f, 110.f}));
  EXPECT_EQ(strip->panelDepth, AdSdk::kBannerPanelDepth);
  bool badge = false;
  for (const auto& item : list.Items()) badge = badge || (item.kind == UI::DrawKind::Text && item.text == "Ad");
  EXPECT_TRUE(badge);

  BannerView bottom(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Bottom);
  bottom.LoadAd(request);
  Seconds(0.5);
  // The object's position is the strip's centre, not its corner: -640 + 110 / 2 = -585. This
  // banner is never shown, so the view object must exist and be placed from the load alone.
  EXPECT_FLOAT_EQ(bottom.ViewObject()->Position().y, -585.f);
}

// A screen of another shape than the design's letterboxes the design area:
// the strip keeps to the screen's own edge, and follows the window (or the
// page's canvas) when it changes shape, shown or hidden meanwhile.
TEST_F(BannerTest, KeepsToTheScreensEdgeAtEveryShapeAndAfterEachResize) {
  BannerView top(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
  BannerView bottom(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Bottom);
  for (BannerView* banner : {&top, &bottom}) {
    banner->LoadAd(request);
    banner->Show();
  }
  Seconds(0.5);
  // The root's own mapping turns design units into pixels, so the expected rows follow the scale
  // the screen really uses.
  const auto& root = *uiRoot->GetComponent<UI::UIRoot>();
  // The strips' rectangles in screen pixels (y up, as the root maps them).
  auto strips = [&](int width, int height) {
    UI::UIDrawList list;
    list.Build(scene);
    std::vector<std::pair<float, float>> out;  // bottom and top rows
    for (const auto& item : list.Items()) {
      if (item.kind != UI::DrawKind::Image || item.image != "banner") continue;
      out.emplace_back(root.DesignToScreen({0.f, item.rect.y}, width, height).y,
                       root.DesignToScreen({0.f, item.rect.y + item.rect.height}, width, height).y);
    }
    // Sorted by lower row, so index 0 is the bottom strip and index 1 the top one, whatever order
    // they were drawn in.
    std::sort(out.begin(), out.end());
    return out;
  };
  const struct {
    int width, height;
    bool hiddenMeanwhile;
  } screens[] = {
      {720, 1280, false},   // the design's shape
      {780, 1688, false},   // 390 x 844 at 2x: 139 design units above the design area
      {1080, 2400, true},   // a tall phone, the top strip hidden while it turns
      {1080, 1920, false},  // 9 : 16 again
      {1280, 720, false},   // a desktop window wider than high
      {1170, 2532, true},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // Hidden before the resize arrives, so the top strip misses the change while out of sight and
    // has to be in the right place once shown again.
    if (s.hiddenMeanwhile) top.Hide();
    scene.Input().Inject(Engine::InputEvent::Resize(s.width, s.height));
    // The injected resize takes effect when a frame runs; measuring before that would still see
    // the former shape.
    Frame();
    if (s.hiddenMeanwhile) {
      top.Show();
      Frame();
    }
    const auto rows = strips(s.width, s.height);
    ASSERT_EQ(rows.size(), 2u);
    const auto h = static_cast<float>(s.height);
    // The strip's height in pixels grows with the scale. At 1080 x 2400 the width limits it to
    // 1080 / 720 = 1.5, giving 165 rows; at 1280 x 720 the height does, with 720 / 1280 = 0.5625,
    // giving about 62.
    const float stripRows = root.PixelsPerUnit(s.width, s.height) * 110.f;
    EXPECT_NEAR(rows[0].first, 0.f, 0.5f);  // the bottom strip on the screen's bottom row
    EXPECT_NEAR(rows[0].second, stripRows, 0.5f);
    EXPECT_NEAR(rows[1].second, h, 0.5f);  // the top one under its top row
    EXPECT_NEAR(rows[1].first, h - stripRows, 0.5f);
  }
}

TEST_F(BannerTest, ATapRaisesOpeningLeavingAndClosedWithAPressedLookMeanwhile) {
  BannerView banner(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
  Watch(banner);
  banner.LoadAd(request);
  banner.Show();
  Seconds(0.5);
  // Drops the "loaded" event so that the journal below holds the tap's events alone.
  TakeEvents();
  // The strip's art is the view object's first child; its tint is what shows the press.
  auto* sprite = banner.ViewObject()->Children().front()->GetComponent<UI::UISprite>();
  // The strip spans y 530 to 640, so 600 lies inside it, while the later tap at 500 falls 30 units
  // below its edge.
  Down(0, {0, 600});
  Frame();
  EXPECT_LT(sprite->Color().r, 1.f);
  Up(0, {0, 600});
  Frame();
  // All three events come with the release, in this order; "closed" follows without any further
  // input.
  EXPECT_EQ(TakeEvents(), (Strings{"opening", "leaving", "closed"}));
  EXPECT_EQ(sprite->Color(), UI::UIColor{});
  // Below the strip is not the banner.
  Tap({0, 500});
  EXPECT_TRUE(events.empty());
  // Nothing was opened: no network, no browser.
  EXPECT_TRUE(scene.Headless()->OpenedURLs().empty());
  // A hidden banner takes no taps.
  banner.Hide();
  Tap({0, 600});
  EXPECT_TRUE(events.empty());
}

TEST_F(BannerTest, AUnitIdNotOfTheStandardFormFailsWithAMessage) {
  BannerView banner("banner-unit-1", AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
  Watch(banner);
  banner.LoadAd(request);
  banner.Show();
  // A malformed id is reported after the same 0.5 s as a successful load, not from within
  // LoadAd().
  Frame(29);
  EXPECT_TRUE(events.empty());
  Frame(1);
  EXPECT_EQ(TakeEvents(), Strings{"failed: ad unit id \"banner-unit-1" + kBadForm});
  EXPECT_FALSE(banner.IsLoaded());
  EXPECT_FALSE(banner.IsVisible());
  // Show() was asked for, yet a failed load builds no view object, so callers must expect null
  // here.
  EXPECT_EQ(banner.ViewObject(), nullptr);
}

TEST_F(BannerTest, DestroyingRemovesTheStripAndCancelsWhatIsPending) {
  {
    BannerView banner(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
    Watch(banner);
    banner.LoadAd(request);
    banner.Show();
    Seconds(0.5);
    EXPECT_EQ(TakeEvents(), Strings{"loaded"});
    // A handle rather than a pointer, because it can still be tested after the object is gone. It
    // has to be taken before Destroy(), while the view object exists.
    Engine::ObjectHandle strip = banner.ViewObject()->GetHandle();
    banner.Destroy();
    EXPECT_FALSE(banner.IsVisible());
    // Gives the scene a frame to finish removing the strip; the banner itself already reports
    // invisible before it.
    Frame();
    EXPECT_FALSE(strip);
    TestSupport::LogCapture log;
    // After Destroy() the banner stays unusable: a load is refused with a log line, and showing or
    // destroying it again has no effect.
    banner.LoadAd(request);
    banner.Show();
    banner.Destroy();
    EXPECT_TRUE(log.Contains("BannerView: LoadAd() -> the banner was destroyed"));
    // Twice the load delay, so a load that had been started after all would have reported by now.
    Seconds(1.0);
    EXPECT_TRUE(events.empty());
  }
  {
    // Gone before its load completes: the completion finds nothing to call.
    auto banner = std::make_unique<BannerView>(kBannerId, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
    Watch(*banner);
    banner->LoadAd(request);
    // Frees the banner in mid-load, which is why it lives on the heap here instead of in the
    // block.
    banner.reset();
    Seconds(1.0);
    EXPECT_TRUE(events.empty());
    for (auto* object : scene.RootObjects()) EXPECT_NE(object->Name(), BannerView::kObjectName);
  }
}

class InterstitialTest : public AdFixture {
 protected:
  // Leaves `ad` ready to show and returns it for chaining. If it is already watched, "loaded" is
  // in the journal afterwards; in Watch(Loaded()) the handlers are added after the load and miss
  // that event.
  InterstitialAd& Loaded() {
    ad.LoadAd(AdRequest::Builder().Build());
    Seconds(0.5);
    return ad;
  }
  // Finds a button by its object's name and returns where to tap it. The ad must be showing, since
  // its view object is dereferenced unchecked. If nothing matches, the test is marked failed and a
  // default point is returned so that it can run on.
  Vector2 CloseButtonPoint(std::string_view name = InterstitialAd::kCloseButtonName) {
    Engine::SceneObject* object = ad.ViewObject();
    for (auto* widget : object->GetComponentsInChildren<UI::UISprite>()) {
      if (widget->Object().Name() == name) {
        const Engine::Vector3 p = widget->Object().Position();
        return {p.x, p.y};
      }
    }
    ADD_FAILURE() << "no close button";
    return {};
  }
  InterstitialAd ad{kInterstitialId};
};

TEST_F(InterstitialTest, LoadsAfterItsDelayShowsOnceAndCloseRaisesClosed) {
  Watch(ad);
  ad.LoadAd(AdRequest::Builder().Build());
  Frame(29);
  EXPECT_FALSE(ad.IsLoaded());
  Frame(1);
  EXPECT_TRUE(ad.IsLoaded());
  ad.LoadAd(AdRequest::Builder().Build());  // already loaded: ignored
  // Long enough for a second load to finish, so the single "loaded" proves that the repeated call
  // started none.
  Seconds(1.0);
  EXPECT_EQ(TakeEvents(), Strings{"loaded"});

  EXPECT_FALSE(InterstitialAd::IsAnyShowing());
  ad.Show();
  // No frame has run since Show(), so "opening" is raised within the call.
  EXPECT_EQ(TakeEvents(), Strings{"opening"});
  EXPECT_TRUE(ad.IsShowing());
  EXPECT_FALSE(ad.IsLoaded());  // a load shows once
  EXPECT_TRUE(InterstitialAd::IsAnyShowing());
  Engine::SceneObject* object = ad.ViewObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Name(), "AdInterstitial");
  EXPECT_EQ(object->GetComponent<UI::UIPanel>()->Depth(), AdSdk::kInterstitialPanelDepth);
  EXPECT_GT(AdSdk::kInterstitialPanelDepth, AdSdk::kBannerPanelDepth);

  Tap(CloseButtonPoint());
  EXPECT_EQ(TakeEvents(), Strings{"closed"});
  EXPECT_FALSE(ad.IsShowing());
  // The panel is removed and IsAnyShowing() turns false with the frame after the close, though
  // IsShowing() is false at once.
  Frame();
  // This test adds no panel of its own, so finding none means that the ad's panel has gone.
  EXPECT_EQ(scene.FindObjectOfType<UI::UIPanel>(), nullptr);
  EXPECT_FALSE(InterstitialAd::IsAnyShowing());

  // Shown and closed: a new load makes it ready again.
  ad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.5);
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(InterstitialTest, BothButtonsCloseItAndTheCardItselfDoesNot) {
  Watch(ad);
  // The same ad is loaded, shown and closed once per button. It is watched once, outside the loop,
  // as watching again would double the events of the second round.
  for (std::string_view button : {InterstitialAd::kCloseButtonName, InterstitialAd::kContinueButtonName}) {
    SCOPED_TRACE(std::string(button));
    Loaded().Show();
    Tap({0, 60});  // the message on the card
    Tap({-200, -500});  // the backdrop below it
    EXPECT_TRUE(ad.IsShowing());
    Tap(CloseButtonPoint(button));
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_EQ(TakeEvents(), (Strings{"loaded", "opening", "closed"}));
    // Lets the closed panel go before the next round loads and shows the ad again.
    Frame();
  }
}

TEST_F(InterstitialTest, ItCoversTheScreenSoTouchesBelowItReachNothing) {
  auto& popup = Panel("Popup", 200);
  // A button of 300 x 300 at the centre reaches 150 units each way, so the tap at {0, 0} would hit
  // it if the ad let touches through.
  auto& button = Touchable(popup.Object(), "okBtn", {0, 0, 0}, 300, 300);
  auto& recorder = button.AddComponent<UITest::Recorder>();
  Loaded().Show();
  const auto panels = UI::UIPanel::ActivePanels(scene);
  EXPECT_EQ(panels.back(), ad.ViewObject()->GetComponent<UI::UIPanel>());
  Tap({0, 0});
  Tap({-300, -600});
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(ad.IsShowing());
  Tap(CloseButtonPoint());
  Tap({0, 0});
  // The tap that was swallowed before now arrives whole, which proves that the ad was blocking it
  // and that the recorder works.
  EXPECT_EQ(recorder.events, (Strings{"press 0", "release 0", "click 0"}));
}

TEST_F(InterstitialTest, TheBackKeyClosesItAndCountsAsTheAdsForThatFrame) {
  Watch(Loaded());
  TakeEvents();
  ad.Show();
  // Clears "opening", leaving the key press to account for whatever is journalled next.
  TakeEvents();
  scene.Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Back));
  bool coveredDuringTheKeyFrame = false;
  // Updated after the ad's own panel, which has closed by then.
  auto& probe = scene.CreateObject({.name = "probe"}).AddComponent<BackKeyProbe>();
  probe.onBackKey = [&] { coveredDuringTheKeyFrame = InterstitialAd::IsAnyShowing(); };
  Frame();
  EXPECT_EQ(TakeEvents(), Strings{"closed"});
  // IsAnyShowing() holds through the frame of the close, so back-key handling that asks it later
  // in that frame can tell that the press belonged to the ad.
  EXPECT_TRUE(coveredDuringTheKeyFrame);
  EXPECT_FALSE(ad.IsShowing());
  Frame();
  EXPECT_FALSE(InterstitialAd::IsAnyShowing());
}

TEST_F(InterstitialTest, FailuresAndMisuseChangeNothing) {
  // The publisher part is well formed but the unit part has 5 digits instead of 10, so both halves
  // of the id are checked.
  InterstitialAd bad("ca-app-pub-1234567890123456/22222");
  Watch(bad);
  bad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.5);
  EXPECT_EQ(TakeEvents(), Strings{"failed: ad unit id \"ca-app-pub-1234567890123456/22222" + kBadForm});
  TestSupport::LogCapture log;
  // A failed load leaves nothing to show: the call logs a line, raises no event and does not count
  // as showing.
  bad.Show();
  EXPECT_TRUE(log.Contains("InterstitialAd: Show() -> not loaded"));
  EXPECT_FALSE(bad.IsShowing());
  EXPECT_TRUE(events.empty());
  bad.Close();  // not showing: nothing
  EXPECT_TRUE(events.empty());

  // Destroyed while showing: the panel goes without an event.
  Watch(Loaded());
  TakeEvents();
  ad.Show();
  TakeEvents();
  // Unlike Close(), this raises no "closed", so code that waits for that event must not rely on it
  // when the ad is destroyed.
  ad.Destroy();
  Frame();
  EXPECT_FALSE(ad.IsShowing());
  EXPECT_FALSE(InterstitialAd::IsAnyShowing());
  ad.LoadAd(AdRequest::Builder().Build());
  // Also covers the load just asked for: a destroyed ad starts none, and the journal has stayed
  // empty since "opening" was taken.
  Seconds(1.0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
