// Routines: each kind of wait, stopping (and the locals going with it), and
// routines that start and wait for other routines.
#include <gtest/gtest.h>

#include "engine/headless_runner.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::Routine;
using Engine::RoutineHandle;
using Engine::SceneObject;
using Lines = std::vector<std::string>;

// Starts coroutines on a component, steps the scene a known number of frames and checks in which
// frame each wait resumes and when a routine's locals are destroyed. StartRoutine runs the body at
// once up to its first wait; after that it goes on only while the runner runs frames. The tests
// follow this through trace lines marked with the frame count, through flags, and through a Guard
// local whose destructor fires when the coroutine frame goes. Host adds nothing to Component and
// serves as the owner of the routines.
class Host : public Engine::Component {};

// Sets its flag when the routine's frame is destroyed.
struct Guard {
  // Not owned: the flag must outlive the routine, since the write happens when the frame is
  // destroyed, which can be as late as the scene's own end.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

class RoutineTest : public testing::Test {
 protected:
  // Declared before the scene: routines still alive at teardown touch these.
  Lines trace;
  bool localsGone = false;
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
  SceneObject& object = scene.CreateObject({.name = "host"});
  Host& host = object.AddComponent<Host>();

  // Calling this only creates the routine. The body, and with it the guard, begins inside
  // StartRoutine, so a routine that is refused leaves localsGone false.
  Routine Frames(int count) {
    Guard guard{&localsGone};
    for (int i = 0; i < count; ++i) {
      trace.push_back("step " + std::to_string(i) + " @" + std::to_string(scene.Clock().FrameCount()));
      co_await Engine::NextFrame();
    }
    trace.push_back("done @" + std::to_string(scene.Clock().FrameCount()));
  }
};

// With a count of 2, step 0 runs inside StartRoutine at frame 0, step 1 in frame 1, and frame 2
// leaves the loop and writes "done". The scene then counts no routine any more.
TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOnceAFrame) {
  RoutineHandle handle = host.StartRoutine(Frames(2));
  EXPECT_EQ(trace, (Lines{"step 0 @0"}));
  EXPECT_TRUE(handle.IsRunning());
  runner.RunFrames(1);
  EXPECT_EQ(trace, (Lines{"step 0 @0", "step 1 @1"}));
  runner.RunFrames(1);
  EXPECT_EQ(trace.back(), "done @2");
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(localsGone);
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheTweenStepOfTheSameFrame) {
  // The lambda is kept in a named local because the coroutine reaches its captures through the
  // closure object. Calling a temporary lambda would leave the suspended routine with a dangling
  // closure.
  auto routine = [&]() -> Routine {
    co_await Engine::EndOfFrame();
    trace.push_back("eof @" + std::to_string(scene.Clock().FrameCount()));
    co_await Engine::EndOfFrame();  // already at the end: the next frame's
    trace.push_back("eof @" + std::to_string(scene.Clock().FrameCount()));
  };
  host.StartRoutine(routine());  // between frames: the end of frame 1
  runner.RunFrames(1);
  EXPECT_EQ(trace, (Lines{"eof @1"}));
  runner.RunFrames(1);
  EXPECT_EQ(trace, (Lines{"eof @1", "eof @2"}));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTimeAndHoldsWhileTimeIsStopped) {
  bool resumed = false;
  auto routine = [&]() -> Routine {
    co_await Engine::WaitSeconds{0.8f};
    resumed = true;
  };
  host.StartRoutine(routine());
  // 47 frames of 1/60 s make about 0.783 s, one frame short of the wait.
  runner.RunFrames(47);
  EXPECT_FALSE(resumed);
  // At scale 0 the next 100 frames add no game time, so the sum stays at 47/60 s. A wait that
  // counted frames or unscaled time would end here.
  scene.Clock().SetTimeScale(0.f);
  runner.RunFrames(100);
  EXPECT_FALSE(resumed);
  scene.Clock().SetTimeScale(1.f);
  runner.RunFrames(1);  // 48 frames of 1/60 s: exactly 0.8 s
  EXPECT_TRUE(resumed);
}

// A zero wait still suspends: nothing resumes inside StartRoutine, and the first frame afterwards
// ends the wait.
TEST_F(RoutineTest, WaitSecondsOfZeroStillWaitsOneFrame) {
  bool resumed = false;
  auto routine = [&]() -> Routine {
    co_await Engine::WaitSeconds{0.f};
    resumed = true;
  };
  host.StartRoutine(routine());
  EXPECT_FALSE(resumed);
  runner.RunFrames(1);
  EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, WaitUntilTestsOncePerFrame) {
  int tests = 0;
  bool flag = false;
  auto routine = [&]() -> Routine {
    co_await Engine::WaitUntil{[&] {
      ++tests;
      return flag;
    }};
    trace.push_back("through");
  };
  host.StartRoutine(routine());
  // Three frames give three tests, so the condition is not tried when the wait begins inside
  // StartRoutine; that would make four.
  runner.RunFrames(3);
  EXPECT_EQ(tests, 3);
  // Changed between frames, the flag is seen by the test in the next frame, the fourth.
  flag = true;
  runner.RunFrames(1);
  EXPECT_EQ(trace, (Lines{"through"}));
}

TEST(RoutineStopTest, StopsWhenItsObjectIsDeactivatedOrDestroyedOrStopped) {
  using Stop = std::function<void(Engine::Scene&, SceneObject&, Host&, RoutineHandle&)>;
  struct Case {
    const char* name;
    Stop stop;
    int stepsAfter;  // a destroyed object lives, and its routine runs, to the frame's end
  };
  const Case cases[] = {
      {"deactivate", [](Engine::Scene&, SceneObject& o, Host&, RoutineHandle&) { o.SetActive(false); }, 3},
      {"deactivate parent",
       [](Engine::Scene& s, SceneObject& o, Host&, RoutineHandle&) {
         // The new parent starts out active, so attaching to it stops nothing. The routine ends
         // because its object is no longer active in the hierarchy, though the object's own flag
         // was not touched.
         SceneObject& parent = s.CreateObject({.name = "parent"});
         o.SetParent(&parent);
         parent.SetActive(false);
       },
       3},
      {"destroy", [](Engine::Scene&, SceneObject& o, Host&, RoutineHandle&) { o.Destroy(); }, 4},
      {"StopRoutine", [](Engine::Scene&, SceneObject&, Host& h, RoutineHandle& r) { h.StopRoutine(r); }, 3},
      {"StopAllRoutines", [](Engine::Scene&, SceneObject&, Host& h, RoutineHandle&) { h.StopAllRoutines(); },
       3},
  };
  for (const auto& [name, stop, stepsAfter] : cases) {
    SCOPED_TRACE(name);
    // Both are declared before the scene, because a routine still alive when the scene is
    // destroyed would write to gone through its guard.
    bool gone = false;
    int steps = 0;
    Engine::Scene scene;
    SceneObject& o = scene.CreateObject({.name = "o"});
    Host& h = o.AddComponent<Host>();
    auto forever = [&]() -> Routine {
      Guard guard{&gone};
      for (;;) {
        ++steps;
        co_await Engine::NextFrame();
      }
    };
    RoutineHandle handle = h.StartRoutine(forever());
    Engine::HeadlessRunner runner(scene);
    // One step inside StartRoutine and one in each of two frames make 3. Stopping between frames
    // keeps it at 3, except for Destroy, where the next frame still resumes the routine once and
    // makes it 4.
    runner.RunFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(gone);
    stop(scene, o, h, handle);
    runner.RunFrames(3);
    EXPECT_EQ(steps, stepsAfter);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.RoutineCount(), 0u);
  }
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  auto routine = [&]() -> Routine {
    Guard guard{&localsGone};
    co_await Engine::NextFrame();
    // Deactivating does not cut the running code short: the line after it still runs. The routine
    // is ended at the co_await that follows, and its guard goes with it.
    object.SetActive(false);
    trace.push_back("still running until the wait");
    co_await Engine::NextFrame();
    trace.push_back("never");
  };
  RoutineHandle handle = host.StartRoutine(routine());
  runner.RunFrames(3);
  EXPECT_EQ(trace, (Lines{"still running until the wait"}));
  EXPECT_TRUE(localsGone);
  EXPECT_FALSE(handle.IsRunning());
}

// A refusal is no exception: the caller gets a handle that is not running, the body never starts,
// and the reason is logged.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  TestSupport::LogCapture log;
  object.SetActive(false);
  RoutineHandle handle = host.StartRoutine(Frames(3));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(localsGone);  // it never ran, so no guard was made
  EXPECT_TRUE(log.Contains("Component: StartRoutine() -> object is inactive"));
}

// child(2) runs on another component and ends in frame 2, and the parent goes on in that same
// frame, already seeing result as 7. child(0) has no wait and is over before StartRoutine returns,
// so awaiting its handle does not suspend and the last two lines are also marked 2.
TEST_F(RoutineTest, ParentResumesInTheFrameItsChildEnds) {
  SceneObject& other = scene.CreateObject({.name = "screen"});
  Host& screen = other.AddComponent<Host>();
  int result = 0;
  auto child = [&](int frames) -> Routine {
    for (int i = 0; i < frames; ++i) co_await Engine::NextFrame();
    result = 7;
    trace.push_back("child ends @" + std::to_string(scene.Clock().FrameCount()));
  };
  auto parent = [&]() -> Routine {
    // Routines may start routines, on another component too, and wait.
    co_await screen.StartRoutine(child(2));
    trace.push_back("parent sees " + std::to_string(result) + " @" +
                    std::to_string(scene.Clock().FrameCount()));
    co_await host.StartRoutine(child(0));  // ends at once: no wait at all
    trace.push_back("parent again @" + std::to_string(scene.Clock().FrameCount()));
  };
  host.StartRoutine(parent());
  runner.RunFrames(3);
  EXPECT_EQ(trace, (Lines{"child ends @2", "parent sees 7 @2", "child ends @2", "parent again @2"}));
}

// The inner routine never ends by itself, so only stopping it can release the waiter. The waiter
// lives on the host's object, which stays active when the other one is switched off after frame 2;
// it resumes in frame 3 instead of hanging.
TEST_F(RoutineTest, WaitingForAStoppedRoutineEndsTheWait) {
  SceneObject& other = scene.CreateObject({.name = "screen"});
  Host& screen = other.AddComponent<Host>();
  auto forever = [&]() -> Routine {
    for (;;) co_await Engine::NextFrame();
  };
  RoutineHandle inner = screen.StartRoutine(forever());
  auto waiter = [&]() -> Routine {
    co_await inner;
    trace.push_back("resumed @" + std::to_string(scene.Clock().FrameCount()));
  };
  host.StartRoutine(waiter());
  runner.RunFrames(2);
  EXPECT_TRUE(trace.empty());
  other.SetActive(false);
  runner.RunFrames(1);
  EXPECT_EQ(trace, (Lines{"resumed @3"}));
}

// The throw happens inside RunFrames, which must return normally. Unwinding destroys the locals,
// and the log line carries the exception's what() text.
TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
  TestSupport::LogCapture log;
  auto routine = [&]() -> Routine {
    Guard guard{&localsGone};
    co_await Engine::NextFrame();
    throw std::runtime_error("bad step");
  };
  RoutineHandle handle = host.StartRoutine(routine());
  runner.RunFrames(1);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(localsGone);
  EXPECT_TRUE(log.Contains("Exception in routine: bad step"));
}

}  // namespace
