// Tests of the controls driven by real taps: buttons' and toggles' callback
// lists, event listeners, bars, alpha tweens and AlphaTo on a widget.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/utility.h"
#include "tests/ui/ui_fixture.h"
#include "ui/tween_alpha.h"
#include "ui/ui_button.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_bar.h"
#include "ui/ui_toggle.h"

namespace {

using ::testing::ElementsAre;
using Engine::Vector2;
using UITest::UIFixture;

// Drives buttons, toggles, listeners, bars and alpha fades under one panel and checks what they
// report and how they change their sprites. Taps are injected touches, so a click has to pass
// through the camera and the collider before it reaches a callback. Bars, tweens and AlphaTo are
// started by direct calls instead, and the fades are then advanced by a set number of frames.
// Callbacks write into locals captured by reference, which the tests read afterwards.
class ControlsTest : public UIFixture {
 protected:
  // The base class has already built the root and camera here. panel is declared before target and
  // so is bound when Touchable needs its object; swapping the two members would use an unbound
  // reference.
  ControlsTest() : panel(Panel("Panel", 0)), target(Touchable(panel.Object(), "Target", {}, 200, 100)) {}
  void Tap(int id = 0) { Gesture(id, {{10, 10}}); }
  UI::UIPanel& panel;
  Engine::SceneObject& target;
};

TEST_F(ControlsTest, ButtonClickListSetReplacesAddAppendsClearEmpties) {
  auto& button = target.AddComponent<UI::UIButton>();
  std::vector<std::string> calls;
  const UI::UIButton* seen = nullptr;
  // onClick callbacks take no argument, so the sender is read from Current() while the list runs;
  // afterwards it is null again.
  button.onClick.Add([&] { calls.push_back("first"); seen = UI::UIButton::Current(); });
  button.onClick.Add([&] { calls.push_back("second"); });
  Tap();
  EXPECT_THAT(calls, ElementsAre("first", "second"));
  EXPECT_EQ(seen, &button);
  EXPECT_EQ(UI::UIButton::Current(), nullptr);

  calls.clear();
  button.onClick.Set([&] { calls.push_back("only"); });
  Tap();
  EXPECT_THAT(calls, ElementsAre("only"));

  calls.clear();
  button.onClick.Clear();
  Tap();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(button.onClick.Count(), 0u);
}

TEST_F(ControlsTest, DisabledButtonAndADragAwayDoNotClick) {
  auto& button = target.AddComponent<UI::UIButton>();
  int clicks = 0;
  button.onClick.Set([&] { ++clicks; });
  button.SetIsEnabled(false);
  Tap();
  EXPECT_EQ(clicks, 0);
  button.SetIsEnabled(true);
  // The target spans y -50 to 50, so the release at y 300 is outside the object that was pressed.
  Gesture(0, {{10, 10}, {10, 300}});
  EXPECT_EQ(clicks, 0);
  Tap();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ACallbackMayReplaceTheListWhileItRuns) {
  auto& button = target.AddComponent<UI::UIButton>();
  std::vector<int> calls;
  button.onClick.Add([&] {
    calls.push_back(1);
    // Set is called from inside the list it replaces. The running pass still reaches the second
    // callback, so the first tap gives 1 and 2; the new list starts with the next tap and gives 3.
    button.onClick.Set([&] { calls.push_back(3); });
  });
  button.onClick.Add([&] { calls.push_back(2); });
  Tap();
  Tap();
  EXPECT_THAT(calls, ElementsAre(1, 2, 3));
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndRunsItsChangeList) {
  auto& toggle = target.AddComponent<UI::UIToggle>(UI::UIToggleDef{.value = true});
  auto& markObject = target.AddChild({.name = "Check"});
  auto& mark = markObject.AddComponent<UI::UISprite>();
  toggle.SetCheckmark(&mark);
  EXPECT_EQ(mark.Alpha(), 1.f);

  std::vector<bool> seen;
  toggle.onChange.Add([&] { seen.push_back(UI::UIToggle::Current()->Value()); });
  Tap();
  EXPECT_FALSE(toggle.Value());
  EXPECT_EQ(mark.Alpha(), 0.f);
  Tap(Engine::kRightMouse);
  EXPECT_FALSE(toggle.Value());

  toggle.onChange.Clear();
  // The pushed true marks that the list ran and is not the toggle's value, which is false when
  // SetValue triggers it.
  toggle.onChange.Add([&] { seen.push_back(true); });
  toggle.Set(false);  // no change: nothing runs
  // The second argument false changes the value and the checkmark without running the list; with a
  // notification, seen would hold one more true.
  toggle.Set(true, false);
  EXPECT_TRUE(toggle.Value());
  EXPECT_EQ(mark.Alpha(), 1.f);
  toggle.SetValue(false);
  EXPECT_THAT(seen, ElementsAre(false, true));
}

TEST_F(ControlsTest, EventListenerReportsClickPressAndDragDeltas) {
  auto& listener = UI::UIEventListener::Get(target);
  EXPECT_EQ(&UI::UIEventListener::Get(target), &listener);
  std::vector<std::string> events;
  listener.onPress = [&](Engine::SceneObject& o, bool down) { events.push_back(o.Name() + (down ? " down" : " up")); };
  listener.onClick = [&](Engine::SceneObject&) { events.push_back("click"); };
  Vector2 dragged{};
  listener.onDrag = [&](Engine::SceneObject&, Vector2 d) { dragged = dragged + d; };
  listener.onDragEnd = [&](Engine::SceneObject&) { events.push_back("drag end"); };
  Gesture(0, {{0, 0}, {30, 0}, {60, -20}});
  // Released over the object it pressed: by default still a click.
  EXPECT_THAT(events, ElementsAre("Target down", "drag end", "Target up", "click"));
  EXPECT_EQ(dragged, (Vector2{60, -20}));
  events.clear();
  Tap();
  EXPECT_THAT(events, ElementsAre("Target down", "Target up", "click"));
}

TEST_F(ControlsTest, ProgressAndScrollBarsDrawTheirShareOfTheForeground) {
  auto& fgObject = panel.Object().AddChild({.name = "Fg"});
  auto& fg = fgObject.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 200, .height = 20}});
  auto& bar = panel.Object().AddComponent<UI::UIProgressBar>();
  bar.SetForeground(&fg);
  int changes = 0;
  bar.onChange.Add([&] { ++changes; });
  bar.SetValue(0.25f);
  EXPECT_EQ(fg.DrawRegion(), (std::array<float, 4>{0.f, 0.f, 0.25f, 1.f}));
  bar.SetValue(7.f);
  EXPECT_EQ(bar.Value(), 1.f);
  bar.SetValue(1.f);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(fg.Width(), 200);  // the size stays; only the drawn part changes

  auto& thumbObject = panel.Object().AddChild({.name = "Thumb"});
  auto& thumb = thumbObject.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 20, .height = 500}});
  auto& scroll = thumbObject.AddComponent<UI::UIScrollBar>(UI::UIScrollBarDef{.value = 0.f, .barSize = 0.25f});
  scroll.SetForeground(&thumb);
  // Top to bottom: value 0 puts the thumb at the top.
  EXPECT_EQ(thumb.DrawRegion(), (std::array<float, 4>{0.f, 0.75f, 1.f, 1.f}));
  scroll.SetValue(1.f);
  EXPECT_EQ(thumb.DrawRegion(), (std::array<float, 4>{0.f, 0.f, 1.f, 0.25f}));
  // The thumb's lower edge is (1 - size) * (1 - value): 0.5 * 0.5 = 0.25. Its upper edge is one
  // size higher, at 0.75.
  scroll.SetBarSize(0.5f);
  scroll.SetValue(0.5f);
  EXPECT_EQ(thumb.DrawRegion(), (std::array<float, 4>{0.f, 0.25f, 1.f, 0.75f}));
}

TEST_F(ControlsTest, TweenAlphaFadesOverFramesThenStopsAndReports) {
  auto* sprite = target.GetComponent<UI::UISprite>();
  int finished = 0;
  auto& tween = UI::TweenAlpha::Begin(target, 0.5f, 0.f);
  tween.onFinished.Add([&] { ++finished; });
  // Frames are 1/60 s long, so 15 of them are half of the 0.5 s fade.
  Frame(15);
  EXPECT_NEAR(sprite->Alpha(), 0.5f, 1e-4f);
  Frame(15);
  EXPECT_EQ(sprite->Alpha(), 0.f);
  EXPECT_FALSE(tween.IsPlaying());
  Frame(5);
  EXPECT_EQ(finished, 1);
  // A second Begin reuses the tween and starts from where the alpha is.
  EXPECT_EQ(&UI::TweenAlpha::Begin(target, 0.f, 1.f), &tween);
  // A duration of 0 applies the end alpha inside Begin, with no frame run, and the callback added
  // earlier fires again because the tween kept its list.
  EXPECT_EQ(sprite->Alpha(), 1.f);
  EXPECT_EQ(finished, 2);
}

TEST_F(ControlsTest, TweenAlphaOnABareGroupFadesEveryWidgetBelow) {
  auto& group = panel.Object().AddChild({.name = "ScrollBar"});
  auto& bg = group.AddChild({.name = "Bg"}).AddComponent<UI::UISprite>();
  auto& thumb = group.AddChild({.name = "Thumb"}).AddComponent<UI::UISprite>();
  // The group has no widget of its own, so the fade has to find the sprites among its children;
  // 0.6 s is 36 frames. The panel above must keep its alpha.
  UI::TweenAlpha::Begin(group, 0.6f, 0.f);
  Frame(36);
  EXPECT_EQ(bg.Alpha(), 0.f);
  EXPECT_EQ(thumb.Alpha(), 0.f);
  EXPECT_EQ(panel.Alpha(), 1.f);
}

TEST_F(ControlsTest, AlphaToDrivesAWidgetsAlphaAndEndsWithTheAction) {
  auto* sprite = target.GetComponent<UI::UISprite>();
  bool done = false;
  // Alpha goes from 0.8 to 0.1 after a delay of 0.2 s, over 0.3 s: 12 frames of waiting, then 18
  // of fading. The start alpha is set at once, before a frame runs.
  Utility::AlphaTo(*sprite, 0.8f, 0.1f, 0.2f, 0.3f, [&] { done = true; });
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.8f);
  Frame(12);  // 0.2 s: the delay is over, the fade has not moved yet
  EXPECT_NEAR(sprite->Alpha(), 0.8f, 1e-4f);
  Frame(18);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.1f);
  EXPECT_TRUE(done);
}

}  // namespace
