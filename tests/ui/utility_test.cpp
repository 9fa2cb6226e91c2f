// The tween helpers: start value at once, delay, duration, completion, and
// the shuffle's draws.
#include "ui/utility.h"

#include <gtest/gtest.h>

#include <numeric>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "ui/ui_panel.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::Vector3;

class UtilityTest : public testing::Test {
 protected:
  int finished = 0;
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
  Engine::SceneObject& screen = scene.CreateObject({.name = "screen", .position = {3000, 0, 0}});
};

// With reduced motion a screen (an object with a panel) does not slide: it
// stands where it arrives and fades in, or fades out and then goes; small
// moves, and objects without a panel, move as ever.
TEST_F(UtilityTest, WithReducedMotionAScreensSlideIsAShortFadeWhereItEnds) {
  auto& panel = screen.AddComponent<UI::UIPanel>();
  Utility::SetReducedMotion(true);
  EXPECT_TRUE(Utility::ReducedMotion());
  Utility::MoveTo(screen, {1600, 0, 0}, {0, 0, 0}, 0.f, 0.3f, [this] { ++finished; });
  EXPECT_EQ(screen.LocalPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(panel.Alpha(), 0.f);
  runner.RunFrames(10);  // 0.15 s at 60 a second
  EXPECT_EQ(panel.Alpha(), 1.f);
  EXPECT_EQ(finished, 1);

  Utility::MoveTo(screen, {0, 0, 0}, {-1600, 0, 0}, 0.f, 0.3f, [this] { ++finished; });
  runner.RunFrames(5);
  EXPECT_EQ(screen.LocalPosition(), (Vector3{0, 0, 0}));
  EXPECT_LT(panel.Alpha(), 1.f);
  runner.RunFrames(5);
  EXPECT_EQ(screen.LocalPosition(), (Vector3{-1600, 0, 0}));
  EXPECT_EQ(panel.Alpha(), 1.f);  // whole again for its next showing
  EXPECT_EQ(finished, 2);

  Utility::MoveTo(screen, {0, 0, 0}, {100, 0, 0}, 0.f, 0.3f);
  runner.RunFrames(9);
  EXPECT_GT(screen.LocalPosition().x, 0.f);
  EXPECT_LT(screen.LocalPosition().x, 100.f);
  runner.RunFrames(20);
  // Before the player chooses, the platform's setting holds; the player's
  // choice then wins either way.
  Utility::SetReducedMotion(std::nullopt);
  Utility::SetPlatformReducedMotion(true);
  EXPECT_TRUE(Utility::ReducedMotion());
  Utility::SetReducedMotion(false);
  EXPECT_FALSE(Utility::ReducedMotion());
  Utility::SetPlatformReducedMotion(false);
  Utility::SetReducedMotion(true);
  EXPECT_TRUE(Utility::ReducedMotion());
  Utility::SetReducedMotion(std::nullopt);
  EXPECT_FALSE(Utility::ReducedMotion());
}

TEST_F(UtilityTest, MoveToDefaultsToHalfASecondStartingAtOnce) {
  Utility::MoveTo(screen, {1600, 0, 0}, {0, 0, 0});
  EXPECT_EQ(screen.LocalPosition(), (Vector3{1600, 0, 0}));
  runner.RunFrames(15);  // half way: eased 0.75
  EXPECT_NEAR(screen.LocalPosition().x, 400.f, 0.1f);
  runner.RunFrames(15);
  EXPECT_EQ(screen.LocalPosition(), (Vector3{0, 0, 0}));
  runner.RunFrames(5);  // no completion action: nothing else happens
  EXPECT_EQ(scene.TweenCount(), 0u);
}

TEST_F(UtilityTest, MoveToWaitsOutItsDelayAtTheStartValueThenFinishes) {
  Utility::MoveTo(screen, {0, 0, 0}, {660, 110, 0}, 0.2f, 0.3f, [&] { ++finished; });
  runner.RunFrames(12);
  EXPECT_EQ(screen.LocalPosition(), (Vector3{0, 0, 0}));
  runner.RunFrames(17);
  EXPECT_EQ(finished, 0);
  runner.RunFrames(1);
  EXPECT_EQ(screen.LocalPosition(), (Vector3{660, 110, 0}));
  EXPECT_EQ(finished, 1);
}

TEST_F(UtilityTest, ScaleToDrivesTheLocalScale) {
  Utility::ScaleTo(screen, {0, 0, 1}, {1, 1, 1}, std::nullopt, 0.1f, [&] { ++finished; });
  EXPECT_EQ(screen.LocalScale(), (Vector3{0, 0, 1}));
  runner.RunFrames(6);
  EXPECT_EQ(screen.LocalScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(finished, 1);
}

TEST_F(UtilityTest, AlphaToFadesAnyFloatPropertyOfAnObject) {
  float alpha = 1.f;
  FloatProperty property{.owner = screen.GetHandle(),
                         .get = [&] { return alpha; },
                         .set = [&](float a) { alpha = a; }};
  Utility::AlphaTo(property, 0.8f, 0.1f, 0.2f, 0.3f, [&] { ++finished; });
  EXPECT_FLOAT_EQ(alpha, 0.8f);
  runner.RunFrames(12);
  EXPECT_FLOAT_EQ(alpha, 0.8f);
  runner.RunFrames(9);  // half of the fade
  EXPECT_NEAR(alpha, 0.8f - 0.7f * 0.75f, 1e-4f);
  runner.RunFrames(9);  // 0.5 s after the call
  EXPECT_FLOAT_EQ(alpha, 0.1f);
  EXPECT_EQ(finished, 1);
}

TEST_F(UtilityTest, AnimationOfADestroyedTargetEndsWithoutItsAction) {
  Utility::MoveTo(screen, {0, 0, 0}, {100, 0, 0}, 0.f, 0.3f, [&] { ++finished; });
  runner.RunFrames(3);
  screen.Destroy();
  runner.RunFrames(30);
  EXPECT_EQ(finished, 0);
  TestSupport::LogCapture log;
  Utility::AlphaTo(FloatProperty{}, 0.f, 1.f, 0.f, 1.f);
  EXPECT_TRUE(log.Contains("Utility: AlphaTo() -> no target"));
}

TEST(ShuffleTest, DrawsFromTheBackAndLeavesShortListsAlone) {
  struct Case {
    std::vector<int> list;
    std::vector<int> draws;  // the indices handed out, in order
    std::vector<int> expected;
    std::vector<int> askedFor;  // the n of each draw
  };
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{7}, {}, {7}, {}},
      {{1, 2}, {1}, {1, 2}, {2}},  // k equal to the lowered n keeps it in place
      {{1, 2}, {0}, {2, 1}, {2}},
      {{1, 2, 3, 4}, {0, 0, 0}, {2, 3, 4, 1}, {4, 3, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> list = c.list;
    std::vector<int> askedFor;
    std::size_t next = 0;
    Utility::Shuffle(list, [&](int n) {
      askedFor.push_back(n);
      return c.draws.at(next++);
    });
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(askedFor, c.askedFor);
  }
}

TEST(ShuffleTest, TheRealGeneratorKeepsTheElements) {
  std::vector<std::string> names(20);
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::to_string(i);
  auto shuffled = names;
  Utility::Shuffle(shuffled);
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(shuffled, names);
}

}  // namespace
