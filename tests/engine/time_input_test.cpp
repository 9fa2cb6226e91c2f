// The frame clock and one frame's input as the injection call feeds it.
#include <gtest/gtest.h>

#include "engine/front_ends.h"
#include "engine/headless_runner.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::InputEvent;
using Engine::Key;
using Engine::TouchPhase;

// Steps a scene frame by frame and checks the clock and the input state that each frame shows.
// Injected events stay queued until the next frame runs, so the tests inject first, run a frame
// and then read. An event that would hide an earlier one of the same touch, such as a release
// right after its press, waits for a later frame, while events of other kinds and touches go
// ahead. The static Time and Input calls read the same state as the scene's own objects, and the
// tests use both.
TEST(TimeTest, ScaledAndUnscaledStepsAndFrameCount) {
  Engine::Scene scene;
  Engine::HeadlessRunner runner(scene);
  runner.RunFrames(30);
  EXPECT_NEAR(Engine::Time::NowPrecise(), 0.5, 1e-9);
  EXPECT_FLOAT_EQ(Engine::Time::DeltaTime(), 1.f / 60.f);

  // Stopped time still counts frames, 30 + 10 = 40, and the unscaled step keeps its length; only
  // game time stands still at 0.5 s.
  Engine::Time::SetTimeScale(0.f);
  runner.RunFrames(10);
  EXPECT_NEAR(Engine::Time::NowPrecise(), 0.5, 1e-9);
  EXPECT_EQ(Engine::Time::DeltaTime(), 0.f);
  EXPECT_FLOAT_EQ(Engine::Time::UnscaledDeltaTime(), 1.f / 60.f);
  EXPECT_EQ(Engine::Time::FrameCount(), 40u);

  Engine::Time::SetTimeScale(2.f);
  // 15 frames at double speed add 15 * 2 / 60 = 0.5 s, which brings game time to 1.0 s.
  runner.RunFrames(15);
  EXPECT_NEAR(Engine::Time::Now(), 1.0, 1e-5);
  // A negative scale is held at 0, so game time cannot run backwards.
  Engine::Time::SetTimeScale(-1.f);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
}

// Without a scene the call must not crash: it reads as 0 and logs the reason.
TEST(TimeTest, WithoutASceneTheClockReadsZeroAndSaysWhy) {
  TestSupport::LogCapture log;
  EXPECT_EQ(Engine::Scene::Current(), nullptr);
  EXPECT_EQ(Engine::Time::DeltaTime(), 0.f);
  EXPECT_TRUE(log.Contains("Time -> no scene is running"));
}

class InputTest : public testing::Test {
 protected:
  Engine::Scene scene;
  // Refers into the scene, so the scene has to be declared first and outlive it.
  Engine::InputState& input = scene.Input();
  Engine::HeadlessRunner runner{scene};
};

TEST_F(InputTest, ATouchGoesThroughItsPhases) {
  input.Inject(InputEvent::TouchDown(0, {100, 200}));
  runner.RunFrames(1);
  ASSERT_EQ(Engine::Input::Touches().size(), 1u);
  EXPECT_EQ(Engine::Input::GetTouch(0)->phase, TouchPhase::Began);

  // No event for the touch in this frame: it is still listed, but as resting.
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Stationary);

  // Two moves in one frame are merged: the last position counts, and the change is measured from
  // the previous frame, (130, 190) - (100, 200) = (30, -10).
  input.Inject(InputEvent::TouchMove(0, {110, 200}));
  input.Inject(InputEvent::TouchMove(0, {130, 190}));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0)->position, (Engine::Vector2{130, 190}));
  EXPECT_EQ(input.GetTouch(0)->deltaPosition, (Engine::Vector2{30, -10}));

  input.Inject(InputEvent::TouchUp(0, {130, 190}));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Ended);
  // The ended touch is shown for one frame. After that the lookup gives null, so code that reads a
  // touch must check the pointer first.
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0), nullptr);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenOverTwoAndOtherTouchesStayApart) {
  input.Inject(InputEvent::TouchDown(Engine::kLeftMouse, {5, 5}));
  // This release is held until the second frame. Applied at once, it would end the touch before
  // any frame had shown it as begun.
  input.Inject(InputEvent::TouchUp(Engine::kLeftMouse, {5, 5}));
  input.Inject(InputEvent::TouchDown(Engine::kRightMouse, {9, 9}));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(-1)->phase, TouchPhase::Began);
  // Only the left button's release waits; the right button is not held
  // back behind it.
  ASSERT_NE(input.GetTouch(-2), nullptr);
  EXPECT_EQ(input.GetTouch(-2)->phase, TouchPhase::Began);
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(-1)->phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(-2)->phase, TouchPhase::Stationary);
  // The mouse buttons are touches with negative ids: -1 is the left and -2 the right, as the
  // lookups here show.
  input.Inject(InputEvent::TouchCancel(-2));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(-1), nullptr);
  EXPECT_EQ(input.GetTouch(-2)->phase, TouchPhase::Canceled);
}

TEST_F(InputTest, AWaitingTouchKeepsItsOwnOrderWhileKeysWheelsAndOtherTouchesGoOn) {
  // Finger 0 taps twice and then moves, all within one frame.
  input.Inject(InputEvent::TouchDown(0, {1, 1}));
  // Finger 0 takes one step a frame: press at (1, 1), release, press at (7, 7), move to (8, 8),
  // four frames in all. Finger 1 needs two, its press and its move.
  input.Inject(InputEvent::TouchUp(0, {1, 1}));
  input.Inject(InputEvent::KeyDown(Key::Space));
  input.Inject(InputEvent::TouchDown(0, {7, 7}));
  input.Inject(InputEvent::TouchDown(1, {50, 50}));
  input.Inject(InputEvent::Scroll({20, 30}, {0, -2}));
  input.Inject(InputEvent::TouchMove(1, {60, 50}));
  input.Inject(InputEvent::TouchMove(0, {8, 8}));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0)->position, (Engine::Vector2{1, 1}));
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  ASSERT_NE(input.GetTouch(1), nullptr);
  EXPECT_EQ(input.GetTouch(1)->phase, TouchPhase::Began);  // its move waits behind its own press
  // The wheel event was injected after finger 0's waiting release and still arrives in the first
  // frame, so the queue is not held up as a whole.
  ASSERT_EQ(input.Scrolls().size(), 1u);
  EXPECT_EQ(input.Scrolls()[0].position, (Engine::Vector2{20, 30}));
  EXPECT_EQ(input.Scrolls()[0].delta, (Engine::Vector2{0, -2}));

  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Ended);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.Scrolls().empty());
  EXPECT_EQ(input.GetTouch(1)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1)->position, (Engine::Vector2{60, 50}));

  runner.RunFrames(1);  // the second press, still before its move
  // The second press starts a new touch under the same id. Its move to (8, 8) must wait, or the
  // press would be seen at the wrong place.
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0)->position, (Engine::Vector2{7, 7}));
  runner.RunFrames(1);
  EXPECT_EQ(input.GetTouch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0)->position, (Engine::Vector2{8, 8}));
  EXPECT_EQ(input.GetTouch(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputTest, KeysAreDownForOneFrameAndBackIsEscapeOrTheBackButton) {
  EXPECT_FALSE(Engine::Input::BackKeyDown());
  input.Inject(InputEvent::KeyDown(Key::Escape));
  runner.RunFrames(1);
  EXPECT_TRUE(Engine::Input::BackKeyDown());
  EXPECT_TRUE(Engine::Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Engine::Input::GetKeyDown(Key::Space));
  // No key release is injected: the key counts as down only in the frame that took the event in.
  runner.RunFrames(1);
  EXPECT_FALSE(Engine::Input::BackKeyDown());
  input.Inject(InputEvent::KeyDown(Key::Back));
  runner.RunFrames(1);
  EXPECT_TRUE(input.BackKeyDown());
}

// A frame holds its keys, then its text: a key typed after text waits a
// frame (and what follows it too), so "ab", Backspace, "c", a paste and
// Return reach a field in the order they were typed; touches go on.
TEST_F(InputTest, TextAndPastesFollowTheirFramesKeysAndKeepTheTypedOrder) {
  using Entries = std::vector<std::pair<std::string, bool>>;
  // Copies each frame's entries as pairs of text and pasted flag, so a whole frame can be compared
  // in one check.
  auto entries = [this] {
    Entries out;
    for (const Engine::TextEntry& e : Engine::Input::TextEntries()) out.emplace_back(e.text, e.pasted);
    return out;
  };
  auto keys = [this] { return std::vector<Key>(input.KeysDown().begin(), input.KeysDown().end()); };
  // The events fall into three frames: Tab and "ab"; Backspace, "c" and the paste; Return and
  // Space. Backspace follows text and so opens the second frame, Return does the same for the
  // third, and Space can join it because no text lies between them.
  input.Inject(InputEvent::KeyDown(Key::Tab));
  input.Inject(InputEvent::Text("ab"));
  input.Inject(InputEvent::Text(""));  // nothing typed is no entry
  input.Inject(InputEvent::KeyDown(Key::Backspace));
  input.Inject(InputEvent::TouchDown(0, {5, 5}));
  input.Inject(InputEvent::Text("c"));
  input.Inject(InputEvent::Paste("IBB\n"));
  input.Inject(InputEvent::KeyDown(Key::Return));
  input.Inject(InputEvent::KeyDown(Key::Space));
  runner.RunFrames(1);
  EXPECT_EQ(keys(), std::vector<Key>{Key::Tab});
  EXPECT_EQ(entries(), (Entries{{"ab", false}}));
  // The press was injected after Backspace, which is still waiting at this point.
  ASSERT_NE(input.GetTouch(0), nullptr) << "a touch does not wait behind keys";
  runner.RunFrames(1);
  EXPECT_EQ(keys(), std::vector<Key>{Key::Backspace});
  // The paste stays an entry of its own beside the typed "c", and its line break is kept as text
  // instead of becoming a Return key.
  EXPECT_EQ(entries(), (Entries{{"c", false}, {"IBB\n", true}}));
  runner.RunFrames(1);
  EXPECT_EQ(keys(), (std::vector<Key>{Key::Return, Key::Space}));
  EXPECT_TRUE(entries().empty());
  runner.RunFrames(1);
  EXPECT_TRUE(keys().empty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(InputTest, ScreenSizeStartsAtTheSceneDefaultAndFollowsResizes) {
  EXPECT_EQ(Engine::Input::ScreenWidth(), 720);
  EXPECT_EQ(Engine::Input::ScreenHeight(), 1280);
  input.Inject(InputEvent::Resize(1080, 1920));
  // The whole event is dropped, not just the zero width: the height stays 1920 and does not become
  // 100.
  input.Inject(InputEvent::Resize(0, 100));  // nonsense is ignored
  runner.RunFrames(1);
  EXPECT_EQ(input.ScreenWidth(), 1080);
  EXPECT_EQ(input.ScreenHeight(), 1920);
}

}  // namespace
