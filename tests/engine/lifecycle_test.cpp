// The fixed order of component calls: wake, enable, start, frame calls,
// disable, destroy and quit, also when objects change during a frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/front_ends.h"
#include "engine/headless_runner.h"
#include "engine/recording_mixer.h"
#include "engine/scene.h"
#include "tests/support/journal.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::ObjectHandle;
using Engine::SceneObject;
using TestSupport::Journal;
using TestSupport::Recorder;
using Lines = std::vector<std::string>;

// Recorder components write each call they get into the journal as "name.Call", and the tests
// compare those lines with the expected order. Take() hands over the lines so far and starts
// afresh, so a bare Take() drops the setup calls before the part under test. Callbacks such as
// onUpdate let a test destroy, add, throw or quit from inside a frame. Frames run only through the
// runner, which keeps apart what happens at once from what waits for a frame.
class LifecycleTest : public testing::Test {
 protected:
  Journal journal;  // outlives the scene, which still calls into it on teardown
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
};

TEST_F(LifecycleTest, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  SceneObject& o = scene.CreateObject({.name = "o"});
  o.AddComponent<Recorder>(journal, "a");
  // Adding the component to an active object wakes and enables it within AddComponent, before any
  // frame has run. Start waits for the first frame.
  EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable"}));
  runner.RunFrames(2);
  EXPECT_EQ(journal.Take(), (Lines{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForActivationOfItsParent) {
  SceneObject& parent = scene.CreateObject({.name = "parent", .active = false});
  SceneObject& child = parent.AddChild({.name = "child"});
  parent.AddComponent<Recorder>(journal, "p");
  child.AddComponent<Recorder>(journal, "c");
  runner.RunFrames(1);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own flag was never off; only the parent keeps it inactive. This is why activating
  // the parent alone is enough to wake it.
  EXPECT_TRUE(child.ActiveSelf());

  parent.SetActive(true);
  EXPECT_TRUE(child.ActiveInHierarchy());
  EXPECT_EQ(journal.Take(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  runner.RunFrames(1);
  // Both starts come before either update, so an Update may rely on the other component having
  // started.
  EXPECT_EQ(journal.Take(), (Lines{"p.Start", "c.Start", "p.Update", "c.Update"}));

  parent.SetActive(false);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnDisable", "c.OnDisable"}));
  runner.RunFrames(1);
  EXPECT_TRUE(journal.lines.empty());
  // Waking and starting happen once; enabling every time.
  parent.SetActive(true);
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnEnable", "c.OnEnable", "p.Update", "c.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
  SceneObject& o = scene.CreateObject({.name = "o", .active = false});
  auto& r = o.AddComponent<Recorder>(journal, "a");
  // Disabled while the object is still inactive, so that activation finds it disabled: it wakes,
  // but gets neither OnEnable nor Start.
  r.SetEnabled(false);
  o.SetActive(true);
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"a.Awake"}));
  r.SetEnabled(true);
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"a.OnEnable", "a.Start", "a.Update"}));
  r.SetEnabled(false);
  EXPECT_EQ(journal.Take(), (Lines{"a.OnDisable"}));
}

TEST_F(LifecycleTest, FrameCallsFollowTreeOrder) {
  SceneObject& first = scene.CreateObject({.name = "first"});
  SceneObject& second = scene.CreateObject({.name = "second"});
  SceneObject& child = first.AddChild({.name = "child"});
  // The recorders are added in the reverse of the tree order, so the result shows which order each
  // call follows: Start goes by the order of adding, Update by the tree, with a parent before its
  // child and a child before its parent's next sibling.
  second.AddComponent<Recorder>(journal, "second");
  child.AddComponent<Recorder>(journal, "child");
  first.AddComponent<Recorder>(journal, "first");
  journal.Take();
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"second.Start", "child.Start", "first.Start", "first.Update",
                                   "child.Update", "second.Update"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
  SceneObject& a = scene.CreateObject({.name = "a"});
  SceneObject& b = scene.CreateObject({.name = "b"});
  SceneObject& bChild = b.AddChild({.name = "bChild"});
  auto& ra = a.AddComponent<Recorder>(journal, "a");
  b.AddComponent<Recorder>(journal, "b");
  bChild.AddComponent<Recorder>(journal, "bChild");
  runner.RunFrames(1);
  journal.Take();

  // Handles turn false once their object is gone, so they can be asked after the frame, when the
  // references b and bChild no longer may be used.
  ObjectHandle bHandle = b.GetHandle();
  ObjectHandle childHandle = bChild.GetHandle();
  // The tree puts a before b, so b is destroyed before its own turn in this frame. It and its
  // child are still updated, and both go after the last update.
  ra.onUpdate = [&](Recorder&) {
    b.Destroy();
    b.Destroy();           // destroyed twice is destroyed once
    bChild.Destroy();      // already going with its parent
    EXPECT_TRUE(bHandle);  // still there for the rest of the frame
    EXPECT_TRUE(b.IsDestroying());
    // Still found, so a second sweep over the tree can see it (and its
    // second Destroy does nothing).
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 3u);
  };
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"a.Update", "b.Update", "bChild.Update", "b.OnDisable", "b.OnDestroy",
                                   "bChild.OnDisable", "bChild.OnDestroy"}));
  EXPECT_FALSE(bHandle);
  EXPECT_FALSE(childHandle);
  // The callback holds b by reference, and b is gone now, so it must not run in another frame.
  ra.onUpdate = nullptr;
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"a.Update"}));
  EXPECT_EQ(scene.RootObjects().size(), 1u);
}

TEST_F(LifecycleTest, ObjectDestroyedFromOnDestroyGoesInTheSameFrame) {
  SceneObject& a = scene.CreateObject({.name = "a"});
  SceneObject& b = scene.CreateObject({.name = "b"});
  auto& ra = a.AddComponent<Recorder>(journal, "a");
  b.AddComponent<Recorder>(journal, "b");
  // This runs while the end-of-frame destruction is already under way, so that pass has to pick up
  // objects added to it on the go. Otherwise b would last one more frame.
  ra.onDestroy = [&](Recorder&) { b.Destroy(); };
  a.Destroy();
  runner.RunFrames(1);
  EXPECT_TRUE(scene.RootObjects().empty());
}

TEST_F(LifecycleTest, ComponentAddedFromAFrameCallStartsNextFrame) {
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& r = o.AddComponent<Recorder>(journal, "a");
  runner.RunFrames(1);
  journal.Take();
  r.onUpdate = [&](Recorder& self) {
    self.Object().AddComponent<Recorder>(journal, "added");
    self.onUpdate = nullptr;
  };
  runner.RunFrames(1);
  // The new component wakes within the AddComponent call, but this frame's starts are over, so it
  // gets no Update yet. In the next frame its Start comes before a's Update.
  EXPECT_EQ(journal.Take(), (Lines{"a.Update", "added.Awake", "added.OnEnable"}));
  runner.RunFrames(1);
  EXPECT_EQ(journal.Take(), (Lines{"added.Start", "a.Update", "added.Update"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& a = o.AddComponent<Recorder>(journal, "a");
  o.AddComponent<Recorder>(journal, "b");
  runner.RunFrames(1);
  journal.Take();
  auto handle = Engine::MakeHandle(a);
  Engine::Destroy(a);
  runner.RunFrames(1);
  // Destroying a component is deferred like destroying an object: a is still updated in this frame
  // and goes after b's update.
  EXPECT_EQ(journal.Take(), (Lines{"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(o.Components().size(), 1u);
}

TEST_F(LifecycleTest, QuitRunsQuitCallsThenEndsTheLoopAfterTheFrame) {
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& r = o.AddComponent<Recorder>(journal, "a");
  r.onUpdate = [](Recorder&) { Engine::Application::Quit(); };
  // RunFrames returns how many frames it ran. Five were asked for, but the quit in the first one
  // ends the loop once that frame is done.
  EXPECT_EQ(runner.RunFrames(5), 1);
  EXPECT_TRUE(scene.LoopEnded());
  EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnApplicationQuit"}));
}

TEST_F(LifecycleTest, ExceptionInAFrameCallIsLoggedAndTheFrameGoesOn) {
  TestSupport::LogCapture log;
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& a = o.AddComponent<Recorder>(journal, "a");
  o.AddComponent<Recorder>(journal, "b");
  // The exception must stop at the component that threw it. The log line names the frame call and
  // carries the exception's own text.
  a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  runner.RunFrames(1);
  // b still gets its frame call after a threw.
  EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                   "a.Update", "b.Update"}));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back().type, Engine::LogType::Exception);
  EXPECT_EQ(log.Lines().back().text, "Exception in Update: boom");
}

TEST_F(LifecycleTest, SceneTeardownDisablesAndDestroysEverything) {
  // Declared outside the block because the inner scene writes its last lines while it is being
  // destroyed.
  Journal local;
  {
    Engine::Scene inner;
    inner.CreateObject({.name = "o"}).AddComponent<Recorder>(local, "x");
    // The newest scene is the current one while it lives; when it ends, the outer scene takes over
    // again.
    EXPECT_EQ(Engine::Scene::Current(), &inner);
  }
  EXPECT_EQ(Engine::Scene::Current(), &scene);
  EXPECT_EQ(local.lines, (Lines{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}));
}

TEST_F(LifecycleTest, ScenesEndingOutOfOrderNeverLeaveADeadSceneCurrent) {
  auto first = std::make_unique<Engine::Scene>();
  auto second = std::make_unique<Engine::Scene>();
  first.reset();  // the older one ends first
  EXPECT_EQ(Engine::Scene::Current(), second.get());
  // The scene made just before this one is already dead, so the current scene must pass over it to
  // the fixture's scene.
  second.reset();
  EXPECT_EQ(Engine::Scene::Current(), &scene);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, AFrameCannotBeRunFromInsideAFrame) {
  TestSupport::LogCapture log;
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& r = o.AddComponent<Recorder>(journal, "a");
  // Were the inner call let through, it would update this component again and recurse without end.
  // It is refused with a log line and leaves the frame count alone: two frames, two updates.
  r.onUpdate = [&](Recorder&) { scene.RunFrame(1.0 / 60.0); };
  runner.RunFrames(2);
  EXPECT_EQ(r.updates, 2);
  EXPECT_EQ(scene.Clock().FrameCount(), 2u);
  EXPECT_TRUE(log.Contains("Scene: RunFrame() -> already inside a frame"));
}

}  // namespace

namespace {

// A backend that writes its draw into the same trace as everything else.
class TraceBackend : public Engine::Backend {
 public:
  // Keeps a reference, so the trace must outlive the backend.
  explicit TraceBackend(std::vector<std::string>& trace) : trace_(trace) {}
  Engine::Mixer& AudioMixer() override { return mixer_; }
  void OpenURL(const std::string&) override {}
  void Draw(Engine::Scene&) override { trace_.push_back("draw"); }

 private:
  std::vector<std::string>& trace_;
  Engine::RecordingMixer mixer_;
};

// Each stage of a frame adds one word to a shared trace, so a single comparison fixes the order of
// them all. Everything is set up before the first frame and made to fall due within it. The trace,
// journal and backend are declared before the scene, which still uses them while it is torn down.
TEST(FrameOrderTest, InputUpdateRoutinesTimedCallsTweensEndOfFrameDestructionDraw) {
  std::vector<std::string> trace;
  Journal journal;
  TraceBackend backend(trace);
  Engine::Scene scene({.backend = &backend});
  Engine::HeadlessRunner runner(scene);

  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& r = o.AddComponent<Recorder>(journal, "r");
  r.onUpdate = [&](Recorder&) {
    // The key counts as down only once the frame has taken in the injected event, so the word
    // shows whether input came before the update.
    trace.push_back(scene.Input().BackKeyDown() ? "update after input" : "update without input");
  };
  SceneObject& doomed = scene.CreateObject({.name = "doomed"});
  auto& d = doomed.AddComponent<Recorder>(journal, "d");
  d.onDestroy = [&](Recorder&) { trace.push_back("destruction"); };
  // The captures live in the lambda object, not in the coroutines it makes, so routine must stay
  // alive until both have finished. The flag is a parameter, so each coroutine keeps its own copy.
  auto routine = [&](bool endOfFrame) -> Engine::Routine {
    if (endOfFrame) {
      co_await Engine::NextFrame();  // the end of frame 1, not of the frame it starts in
      co_await Engine::EndOfFrame();
      trace.push_back("end of frame");
    } else {
      co_await Engine::NextFrame();
      trace.push_back("routine");
    }
  };
  r.StartRoutine(routine(true));
  r.StartRoutine(routine(false));
  // 0.01 s is less than one frame of about 0.0167 s, so the call is due in the first frame.
  r.Invoke("timed", 0.01f, [&] { trace.push_back("timed call"); });
  // With a duration of 0 the tween is finished at its first step, so it adds one word, not one in
  // each frame.
  Engine::StartTween(Engine::TweenDef<float>{
      .get = [] { return 0.f; }, .set = [&](float) { trace.push_back("tween"); }, .to = 1.f, .duration = 0.f});
  // Marked before the frame even starts, yet its OnDestroy comes after the end-of-frame routines
  // and before the draw.
  doomed.Destroy();
  scene.Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Back));

  runner.RunFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"update after input", "routine", "timed call", "tween", "end of frame",
                                             "destruction", "draw"}));
}

}  // namespace
