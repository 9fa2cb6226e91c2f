// Tests of the main thread's post queue and of the frame's real duration.
#include "engine/main_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/front_ends.h"
#include "engine/scene.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::MainThread;

// Notes what the posted calls had done when its frame call ran.
struct Observer : Engine::Component {
  // Null until the test wires it, and Update dereferences it without a check, so it has to be set
  // before the first frame.
  std::vector<std::string>* seen = nullptr;
  void Update() override { seen->push_back("update"); }
};

TEST(MainThreadTest, PostedCallsRunInOrderAtTheStartOfTheNextFrame) {
  Engine::Scene scene;
  std::vector<std::string> seen;
  scene.CreateObject().AddComponent<Observer>().seen = &seen;
  EXPECT_TRUE(MainThread::IsCurrent());
  std::thread other([&] {
    EXPECT_FALSE(MainThread::IsCurrent());
    // Not the main thread: draining here runs nothing.
    EXPECT_EQ(MainThread::RunPosted(), 0u);
    for (int i = 0; i < 3; ++i) MainThread::Post([&seen, i] { seen.push_back("posted " + std::to_string(i)); });
  });
  // Joining before the checks puts all three posts in the queue and keeps the main thread's reads
  // of `seen` from racing with the worker.
  other.join();
  EXPECT_EQ(MainThread::PendingCount(), 3u);
  EXPECT_TRUE(seen.empty());
  scene.RunFrame(1.0 / 60.0);
  // "update" comes last: the queue is drained before the components' Update, so a component sees
  // what the posted calls did in the same frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"posted 0", "posted 1", "posted 2", "update"}));
  EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST(MainThreadTest, ACallPostedWhileDrainingWaitsAFrameAndOneThatThrowsIsOneLine) {
  Engine::Scene scene;
  int later = 0, after = 0;
  // The inner call joins the queue while it is being drained. It runs in the second frame, so
  // `later` is still 0 after the first.
  MainThread::Post([&] { MainThread::Post([&] { ++later; }); });
  // Posted between the other two, so `after` reaching 1 shows that the drain goes on past a call
  // that throws.
  MainThread::Post([] { throw std::runtime_error("posted fault"); });
  MainThread::Post([&] { ++after; });
  TestSupport::LogCapture log;
  scene.RunFrame(1.0 / 60.0);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(after, 1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "MainThread: RunPosted() -> a posted call threw: posted fault");
  scene.RunFrame(1.0 / 60.0);
  EXPECT_EQ(later, 1);
}

TEST(TimeRealStepTest, TheRealDurationIsKeptBesideTheCappedStep) {
  Engine::Scene scene;
  // The step is 0.1 s while the frame really took 0.75 s; the scene's clock advances by the step
  // alone.
  scene.RunFrame(0.1, 0.75);
  EXPECT_FLOAT_EQ(Engine::Time::UnscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Engine::Time::RealDeltaTime(), 0.75f);
  EXPECT_NEAR(scene.Clock().Now(), 0.1, 1e-9);
  // With one argument the step counts as the real duration too, so the 0.75 of the frame before is
  // not carried over.
  scene.RunFrame(0.02);
  EXPECT_FLOAT_EQ(Engine::Time::RealDeltaTime(), 0.02f);
}

}  // namespace
