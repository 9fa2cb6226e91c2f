// The scene tree: parents and children, transforms both ways, component
// lookup, finding, templates and handles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "tests/support/journal.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using TestSupport::Journal;
using TestSupport::Recorder;

// Builds small object trees in a scene and checks positions, parent links, component lookup,
// templates and handles against values worked out by hand. Marker and its subclass have no
// behaviour and serve as things to look up, while Recorder components write their lifecycle calls
// as lines into the fixture's journal. Taking the journal's lines also empties it, so a test can
// drop the setup calls and compare only what follows. Destroying an object takes effect through
// the runner's frames, so the handle test has to run one.
class Marker : public Engine::Component {
 public:
  explicit Marker(int v = 0) : value(v) {}
  int value;
};
// A lookup for Marker finds this type too, but a lookup for DerivedMarker does not find a plain
// Marker.
class DerivedMarker : public Marker {};

// The tolerance is needed because turning by 90 degrees goes through floating-point sine and
// cosine, which do not give an exact 0.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneObjectTest : public testing::Test {
 protected:
  // Declared before the scene so that it is destroyed after it: recorders hold on to the journal
  // and go only with the scene.
  Journal journal;
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
};

TEST_F(SceneObjectTest, TransformPointsBothWays) {
  // A child's position is scaled by its parent and then moved: 100 + 2 * 110 = 320 and 50 + 2 * 0
  // = 50. For the item's own point (10, 0), the quarter turn gives (0, 10), the board's scale (0,
  // 20), and adding the item's place gives (320, 70).
  SceneObject& board = scene.CreateObject({.name = "board", .position = {100, 50, 0}, .scale = {2, 2, 1}});
  SceneObject& item = board.AddChild({.name = "item", .position = {110, 0, 0}, .rotation = 90.f});
  ExpectNear(item.Position(), {320, 50, 0});
  // The item is turned a quarter: its local x points up the world's y.
  ExpectNear(item.TransformPoint({10, 0, 0}), {320, 70, 0});
  ExpectNear(item.InverseTransformPoint({320, 70, 0}), {10, 0, 0});
  ExpectNear(board.InverseTransformPoint({320, 50, 0}), {110, 0, 0});
  EXPECT_FLOAT_EQ(item.Rotation(), 90.f);

  // This world point is the board's own origin, so the local position comes out as zero.
  item.SetPosition({100, 50, 0});
  ExpectNear(item.LocalPosition(), {0, 0, 0});
  // A flat scale does not divide by zero on the way back.
  board.SetLocalScale({0, 1, 1});
  // With an x scale of 0 every local x lands on the same world x, so there is no true inverse; 0
  // is given for that axis. The y axis still works: (60 - 50) / 1 = 10.
  ExpectNear(board.InverseTransformPoint({150, 60, 0}), {0, 10, 0});
}

TEST_F(SceneObjectTest, ReparentingKeepsLocalOrWorldPositionAndRefusesCycles) {
  SceneObject& a = scene.CreateObject({.name = "a", .position = {10, 0, 0}});
  SceneObject& b = scene.CreateObject({.name = "b", .position = {0, 20, 0}});
  SceneObject& c = a.AddChild({.name = "c", .position = {1, 1, 0}});
  // Passing true keeps the world position (11, 1), so the local one is recomputed under b: (11, 1)
  // - (0, 20) = (11, -19). The later move back to a leaves the flag out and keeps that local
  // value, which puts the object at (10 + 11, 0 - 19) = (21, -19).
  c.SetParent(&b, true);
  ExpectNear(c.Position(), {11, 1, 0});
  EXPECT_EQ(c.Parent(), &b);
  c.SetParent(&a);  // the local position stays this time
  ExpectNear(c.LocalPosition(), {11, -19, 0});
  ExpectNear(c.Position(), {21, -19, 0});
  EXPECT_EQ(a.Children(), (std::vector<SceneObject*>{&c}));
  EXPECT_TRUE(b.Children().empty());

  TestSupport::LogCapture log;
  // c is a child of a at this point, so the move would close a loop. It is refused with a log
  // line, and a stays a root.
  a.SetParent(&c);
  EXPECT_TRUE(log.Contains("SceneObject: SetParent() -> the new parent is inside this object"));
  EXPECT_EQ(a.Parent(), nullptr);

  // A detached object joins the end of the root list. Moving it to index 0 then shifts the others
  // up by one, which leaves b at index 2.
  c.SetParent(nullptr);
  EXPECT_EQ(c.Parent(), nullptr);
  EXPECT_EQ(scene.RootObjects(), (std::vector<SceneObject*>{&a, &b, &c}));
  c.SetSiblingIndex(0);
  EXPECT_EQ(scene.RootObjects(), (std::vector<SceneObject*>{&c, &a, &b}));
  EXPECT_EQ(b.SiblingIndex(), 2);
}

TEST_F(SceneObjectTest, MovingUnderAnInactiveParentDeactivates) {
  SceneObject& hidden = scene.CreateObject({.name = "hidden", .active = false});
  SceneObject& o = scene.CreateObject({.name = "o"});
  o.AddComponent<Recorder>(journal, "r");
  // Drops the lines written when the recorder was added, so that only the effect of the move is
  // left to compare.
  journal.Take();
  o.SetParent(&hidden);
  EXPECT_FALSE(o.ActiveInHierarchy());
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"r.OnDisable"}));
}

// The search downwards goes depth first in sibling order, hence top, hidden, visible, and skips
// inactive branches unless true is passed. The search upwards starts at the object itself: leaf
// finds its own marker, while on has none and gets the root's.
TEST_F(SceneObjectTest, ComponentLookupInChildrenAndParents) {
  SceneObject& root = scene.CreateObject({.name = "root"});
  SceneObject& off = root.AddChild({.name = "off", .active = false});
  SceneObject& on = root.AddChild({.name = "on"});
  SceneObject& leaf = on.AddChild({.name = "leaf"});
  auto& hidden = off.AddComponent<Marker>(1);
  auto& visible = leaf.AddComponent<DerivedMarker>();
  auto& top = root.AddComponent<Marker>(3);

  EXPECT_EQ(root.GetComponent<Marker>(), &top);
  EXPECT_EQ(root.GetComponent<DerivedMarker>(), nullptr);
  EXPECT_EQ(on.GetComponentInChildren<Marker>(), &visible);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&top, &visible}));
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&top, &hidden, &visible}));
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &visible);
  EXPECT_EQ(on.GetComponentInParent<Marker>(), &top);
  EXPECT_EQ(visible.GetComponent<DerivedMarker>(), &visible);

  EXPECT_EQ(scene.FindObjectOfType<DerivedMarker>(), &visible);
  // The free functions take no scene and search the current one. The marker under the inactive
  // object is counted only when true is passed: 2 without it, 3 with it.
  EXPECT_EQ(Engine::FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(Engine::FindObjectsOfType<Marker>(true).size(), 3u);
}

TEST_F(SceneObjectTest, TemplateBuildsTheWholeTreeBeforeAnythingWakes) {
  // The build function runs once for each instance and captures the journal by reference, so it
  // must not be used after the fixture is gone.
  Engine::Template tmpl{
      .name = "BlockItem",
      .build =
          [&](SceneObject& root) {
            auto& r = root.AddComponent<Recorder>(journal, "root");
            r.onAwake = [&](Recorder& self) {
              // The child exists by the time the root wakes.
              journal.lines.push_back(std::to_string(self.Object().Children().size()));
            };
            root.AddChild({.name = "picture"}).AddComponent<Recorder>(journal, "picture");
          },
  };
  SceneObject& parent = scene.CreateObject({.name = "board", .layer = 5});
  // The typed form returns the component found on the new object, the free function below returns
  // the object itself. Both take their name from the template and, as checked for the first, the
  // layer from the parent.
  auto* first = scene.Instantiate<Recorder>(tmpl, &parent);
  SceneObject* second = Engine::Instantiate(tmpl, &parent);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Object().Name(), "BlockItem");
  EXPECT_EQ(first->Object().Layer(), 5);
  EXPECT_EQ(parent.Children().size(), 2u);
  // Within each instance the root is awakened and enabled before its child is awakened. The "1"
  // between the root's lines is the child count its hook saw, so the child had already been
  // attached.
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"root.Awake", "1", "root.OnEnable", "picture.Awake",
                                                     "picture.OnEnable", "root.Awake", "1", "root.OnEnable",
                                                     "picture.Awake", "picture.OnEnable"}));
}

TEST_F(SceneObjectTest, HandlesEmptyWhenTheTargetIsDestroyedAndMarksStay) {
  SceneObject& o = scene.CreateObject({.name = "o"});
  auto& m = o.AddComponent<Marker>();
  Engine::ObjectHandle objectHandle = o.GetHandle();
  Engine::Handle<Marker> markerHandle = Engine::MakeHandle(m);
  // A handle converts to one of the base type and follows the same target, so it must empty
  // together with the original.
  Engine::Handle<Engine::Component> asBase = markerHandle;
  // The mark is about loading only: an explicit Destroy still removes the object.
  o.DontDestroyOnLoad();
  EXPECT_TRUE(o.KeptOnLoad());
  EXPECT_EQ(markerHandle.Get(), &m);
  EXPECT_TRUE(asBase);
  Engine::Destroy(o);
  // The object lives on until the frame's end, so the handles empty only after this. From here on
  // the references o and m dangle, and only the handles may be asked.
  runner.RunFrames(1);
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(markerHandle);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(markerHandle.Get(), nullptr);
}

}  // namespace
