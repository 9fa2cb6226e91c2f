// Tweens: the value through the delay, midway and at the end, the completion
// called once, and the tween dropped with its target.
#include <gtest/gtest.h>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::TweenDef;

// Runs tweens on a headless scene and checks the values they write, frame by frame. Def builds a
// tween whose closures read and write the fixture's value and count its completions; a test starts
// it, advances the runner and looks at both. At time scale 1 a frame is 1/60 s, so the frame
// counts in the tests are the delay and duration times 60.
class TweenTest : public testing::Test {
 protected:
  float value = 0.f;
  int completions = 0;
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};

  // The closures hold this, so the tween works on the fixture's own fields. Easing and target keep
  // their defaults; a test that needs a target or a missing setter changes the returned copy
  // before starting it.
  TweenDef<float> Def(float to, float delay, float duration) {
    return {.get = [this] { return value; },
            .set = [this](float v) { value = v; },
            .to = to,
            .delay = delay,
            .duration = duration,
            .onComplete = [this] { ++completions; }};
  }
};

TEST_F(TweenTest, DelayThenEaseOutThenEndThenOneCompletion) {
  value = 10.f;
  Engine::TweenHandle handle = Engine::StartTween(Def(20.f, 0.2f, 0.4f));
  runner.RunFrames(12);  // the delay
  EXPECT_EQ(value, 10.f);
  runner.RunFrames(12);  // half of the run: u = 0.5, eased 0.75
  EXPECT_NEAR(value, 17.5f, 1e-3f);
  EXPECT_TRUE(handle.IsActive());
  // This makes 23 of the run's 24 frames, the last one on which the value must still be short of
  // its end.
  runner.RunFrames(11);
  EXPECT_LT(value, 20.f);
  EXPECT_EQ(completions, 0);
  runner.RunFrames(1);
  EXPECT_EQ(value, 20.f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(handle.IsActive());
  runner.RunFrames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(scene.TweenCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Engine::StartTween(Def(1.f, 0.1f, 0.1f));
  value = 0.5f;  // changed during the delay
  runner.RunFrames(9);
  // Three frames into a six-frame run the eased part is 0.75. From the changed start of 0.5 that
  // gives 0.875; a start read when the tween was made, 0, would give 0.75.
  EXPECT_NEAR(value, 0.5f + 0.5f * 0.75f, 1e-3f);
}

TEST_F(TweenTest, EasingsAndZeroDuration) {
  struct Case {
    Engine::Easing ease;
    float atHalf;
  };
  for (const Case& c : {Case{Engine::Ease::OutQuad, 0.75f}, Case{Engine::Ease::Linear, 0.5f},
                        Case{Engine::Ease::InQuad, 0.25f}, Case{Engine::Ease::InOutQuad, 0.5f}}) {
    EXPECT_FLOAT_EQ(c.ease(0.5f), c.atHalf);
    EXPECT_FLOAT_EQ(c.ease(0.f), 0.f);
    EXPECT_FLOAT_EQ(c.ease(1.f), 1.f);
  }
  value = 3.f;
  // With no delay and no duration there is no way to go, so the first frame must set the end value
  // and complete.
  Engine::StartTween(Def(8.f, 0.f, 0.f));
  runner.RunFrames(1);
  EXPECT_EQ(value, 8.f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTheTween) {
  Engine::StartTween(Def(1.f, 0.f, 0.5f));
  runner.RunFrames(15);
  const float held = value;
  scene.Clock().SetTimeScale(0.f);
  runner.RunFrames(60);
  EXPECT_EQ(value, held);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KilledOrTargetDestroyedMeansNoCompletion) {
  Engine::SceneObject& o = scene.CreateObject({.name = "target"});
  auto def = Def(1.f, 0.f, 0.5f);
  def.target = o.GetHandle();
  Engine::StartTween(def);
  Engine::TweenHandle killed = Engine::StartTween(Def(1.f, 0.f, 0.5f));
  runner.RunFrames(5);
  // The two tweens end by different ways, one through its target and one through its handle. Both
  // would have completed on frame 30, well inside the frames run below.
  o.Destroy();
  killed.Kill();
  runner.RunFrames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_LT(value, 1.f);
  EXPECT_EQ(scene.TweenCount(), 0u);
}

TEST_F(TweenTest, MissingSetterIsRefused) {
  TestSupport::LogCapture log;
  auto def = Def(1.f, 0.f, 0.5f);
  def.set = nullptr;
  EXPECT_FALSE(Engine::StartTween(def).IsActive());
  EXPECT_TRUE(log.Contains("Tween: StartTween() -> missing getter or setter"));
}

TEST_F(TweenTest, Vector3TweenAndACompletionThatStartsAnother) {
  Engine::Vector3 p{0, 0, 0};
  Engine::StartTween(TweenDef<Engine::Vector3>{
      .get = [&] { return p; },
      .set = [&](Engine::Vector3 v) { p = v; },
      .to = {110, 220, 0},
      .duration = 0.15f,
      .onComplete = [&] { Engine::StartTween(Def(5.f, 0.f, 0.1f)); },
  });
  runner.RunFrames(9);
  EXPECT_EQ(p, (Engine::Vector3{110, 220, 0}));
  runner.RunFrames(6);
  EXPECT_EQ(value, 5.f);
  // Only the second tween carries Def's counter, so the count is 1. The first takes 9 frames, and
  // the second, started from its completion, takes the 6 after them.
  EXPECT_EQ(completions, 1);
}

}  // namespace
