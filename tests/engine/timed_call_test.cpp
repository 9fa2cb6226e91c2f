// Timed calls by name: once after a delay of game time, cancelled by name or
// all together, and gone with their component.
#include <gtest/gtest.h>

#include "engine/headless_runner.h"
#include "engine/scene.h"

namespace {

using Engine::SceneObject;

// Steps a headless scene by whole frames and checks when delayed, named calls on a component run.
// Tests schedule calls on one shared host, let the runner advance the clock, then compare the
// calls list, which the scheduled closures append to, with the expected entries. A frame is 1/60 s
// of game time at time scale 1, so a delay of 0.1 s falls due on frame 6.
class Host : public Engine::Component {};

class TimedCallTest : public testing::Test {
 protected:
  std::vector<std::string> calls;
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
  SceneObject& object = scene.CreateObject({.name = "view"});
  Host& host = object.AddComponent<Host>();

  // The frame count is read when the closure runs, not when it is made, so an entry such as "hint
  // @30" tells the frame of the call.
  auto Record(std::string what) {
    return [this, what] { calls.push_back(what + " @" + std::to_string(scene.Clock().FrameCount())); };
  }
};

TEST_F(TimedCallTest, RunsOnceWhenItsDelayHasPassed) {
  host.Invoke("ShowUseHint", 0.5f, Record("hint"));
  EXPECT_TRUE(host.IsInvoking("ShowUseHint"));
  EXPECT_TRUE(host.IsInvoking());
  EXPECT_FALSE(host.IsInvoking("Other"));
  runner.RunFrames(29);
  EXPECT_TRUE(calls.empty());
  runner.RunFrames(1);  // 30 frames: 0.5 s
  EXPECT_EQ(calls, (std::vector<std::string>{"hint @30"}));
  EXPECT_FALSE(host.IsInvoking("ShowUseHint"));
  runner.RunFrames(60);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimedCallTest, DueCallsRunInTimeOrderAndZeroDelayRunsThisFrame) {
  host.Invoke("late", 0.1f, Record("late"));
  host.Invoke("early", 0.05f, Record("early"));
  host.Invoke("now", 0.f, Record("now"));
  runner.RunFrames(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"now @1", "early @3", "late @6"}));
}

// Two calls may wait under one name, and a cancel by that name drops both: a2 would fall due on
// frame 12, inside the 20 frames run.
TEST_F(TimedCallTest, CancelByNameOrAll) {
  host.Invoke("a", 0.1f, Record("a"));
  host.Invoke("a", 0.2f, Record("a2"));
  host.Invoke("b", 0.1f, Record("b"));
  host.CancelInvoke("a");
  EXPECT_FALSE(host.IsInvoking("a"));
  EXPECT_TRUE(host.IsInvoking("b"));
  runner.RunFrames(20);
  EXPECT_EQ(calls, (std::vector<std::string>{"b @6"}));

  host.Invoke("c", 0.1f, Record("c"));
  host.Invoke("d", 0.1f, Record("d"));
  host.CancelInvoke();
  EXPECT_FALSE(host.IsInvoking());
  runner.RunFrames(20);
  EXPECT_EQ(calls.size(), 1u);
}

// Both fall due on frame 6, so the cancel has to reach a call whose time has already come.
TEST_F(TimedCallTest, ACallMayCancelAnotherDueInTheSameFrame) {
  host.Invoke("first", 0.1f, [&] {
    calls.push_back("first");
    host.CancelInvoke("second");
  });
  host.Invoke("second", 0.1f, Record("second"));
  runner.RunFrames(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(TimedCallTest, TimeScaleZeroHoldsThemAndDestructionDropsThem) {
  host.Invoke("held", 0.1f, Record("held"));
  scene.Clock().SetTimeScale(0.f);
  runner.RunFrames(30);
  EXPECT_TRUE(calls.empty());
  scene.Clock().SetTimeScale(1.f);
  // They keep going while the object is inactive.
  object.SetActive(false);
  runner.RunFrames(6);
  // Frames are still counted at time scale 0 while the delay stands still: 30 held frames and 6
  // running ones give 36.
  EXPECT_EQ(calls, (std::vector<std::string>{"held @36"}));

  host.Invoke("dropped", 0.1f, Record("dropped"));
  object.Destroy();
  runner.RunFrames(20);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
