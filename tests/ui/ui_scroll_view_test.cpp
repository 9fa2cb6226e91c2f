// Tests of the scroll view driven by touches on its items: drag, momentum
// and its decay, spring back, the restrict flag and the notifications.
#include "ui/ui_scroll_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/spring_panel.h"
#include "ui/ui_button.h"
#include "ui/ui_drag_scroll_view.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using UITest::UIFixture;

// A list 300 × 400 showing ten items 100 high, the first at the top.
class ScrollViewTest : public UIFixture {
 protected:
  // The clip listener is attached after the clip region is set, so clipMoves leaves that setup
  // out.
  ScrollViewTest() : panel(Panel("List", 1)) {
    panel.SetClipping(UI::UIClipping::Clip);
    panel.SetBaseClipRegion({0, 0}, {300, 400});
    panel.SetOnClipMove([this](UI::UIPanel&) { ++clipMoves; });
    view = &panel.Object().AddComponent<UI::UIScrollView>();
    view->onDragStarted.Add([this] { ++dragStarts; });
    view->onDragFinished.Add([this] { ++dragEnds; });
    view->onMomentumMove.Add([this] { ++momentumMoves; });
    view->onStoppedMoving.Add([this] { ++stops; });
    for (int i = 0; i < 10; ++i) {
      // Item 0 is centred at 150 and spans 100 to 200, flush with the top of the view. Item 9 ends
      // at -800, so the content is 1000 high and can scroll by 1000 - 400 = 600.
      auto& item = Touchable(panel.Object(), "Item" + std::to_string(i), {0, 150.f - 100.f * static_cast<float>(i), 0},
                             300, 100);
      // Each item can both drag the list and be clicked, so the tests can check that one touch
      // does not do both.
      item.AddComponent<UI::UIDragScrollView>();
      item.AddComponent<UI::UIButton>().onClick.Add([this] { ++clicks; });
      items.push_back(&item);
    }
  }
  // 0 is the top of the list, and the value grows as the content moves up towards later items.
  float Y() const { return panel.Object().LocalPosition().y; }
  bool Springing() const {
    // The spring component may not exist yet, and a finished one stays on the object disabled, so
    // both conditions are needed.
    auto* spring = panel.Object().GetComponent<UI::SpringPanel>();
    return spring && spring->Enabled();
  }
  // Press, one move a frame, a pause, release.
  void DragThrough(std::vector<Vector2> points, int holdFrames) {
    // There must be at least one point. The hold decides what follows the release: 30 frames let
    // the momentum die away, while 0 releases the content at speed.
    Down(0, points.front());
    Frame();
    for (std::size_t i = 1; i < points.size(); ++i) {
      Move(0, points[i]);
      Frame();
    }
    Frame(holdFrames);
    Up(0, points.back());
    Frame();
  }

  UI::UIPanel& panel;
  UI::UIScrollView* view = nullptr;
  std::vector<Engine::SceneObject*> items;
  int clipMoves = 0, dragStarts = 0, dragEnds = 0, momentumMoves = 0, stops = 0, clicks = 0;
};

TEST_F(ScrollViewTest, DragMovesTheContentAlongItsAxisAndTheClipTheOtherWay) {
  // The last move also goes 40 sideways, which the vertical list must ignore.
  DragThrough({{0, 0}, {0, 30}, {40, 150}}, 30);
  EXPECT_NEAR(Y(), 150.f, 0.5f);
  EXPECT_EQ(panel.Object().LocalPosition().x, 0.f);
  // Position and clip offset cancel out: the top edge stays at 150 - 150 + 200 = 200.
  EXPECT_NEAR(panel.ClipOffset().y, -Y(), 1e-3f);
  // The visible region stays where it was in the world.
  EXPECT_NEAR(panel.WorldCorners()[1].y, 200.f, 1e-3f);
  EXPECT_EQ(dragStarts, 1);
  EXPECT_EQ(dragEnds, 1);
  EXPECT_GE(clipMoves, 2);
  EXPECT_EQ(clicks, 0);  // a drag of the list is no tap on the item
  EXPECT_FALSE(Springing());
}

TEST_F(ScrollViewTest, ATapOnAnItemStillClicksIt) {
  Gesture(0, {{0, 150}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Y(), 0.f);
  EXPECT_EQ(dragStarts, 0);
}

TEST_F(ScrollViewTest, ReleasedContentCoastsOnDecayingMomentumThenStops) {
  DragThrough({{0, 0}, {0, 40}, {0, 80}, {0, 120}}, 0);
  const float atRelease = Y();
  // With no hold before the release, the speed of the drag is still there.
  EXPECT_GT(view->CurrentMomentum().y, 1000.f);
  float last = view->CurrentMomentum().y;
  for (int i = 0; i < 10; ++i) {
    Frame();
    EXPECT_LT(view->CurrentMomentum().y, last);
    last = view->CurrentMomentum().y;
  }
  // The comparison is exact, so the momentum has to end at zero and not just grow small. The limit
  // of 300 frames keeps a failure from running on.
  EXPECT_TRUE(runner.RunUntil([&] { return view->CurrentMomentum() == Vector3{}; }, 300));
  Frame(2);
  EXPECT_GT(Y(), atRelease + 100.f);
  EXPECT_LT(Y(), 600.f);  // still within the list: no spring needed
  EXPECT_GT(momentumMoves, 10);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(Springing());
}

TEST_F(ScrollViewTest, HeldStillBeforeReleaseTheContentDoesNotFling) {
  // This is the path of the coasting test; only the hold differs.
  DragThrough({{0, 0}, {0, 40}, {0, 80}, {0, 120}}, 30);
  const float atRelease = Y();
  Frame(60);
  EXPECT_NEAR(Y(), atRelease, 0.5f);
}

TEST_F(ScrollViewTest, TheWheelOverTheListScrollsItWithinItsRange) {
  auto wheel = [this](Vector2 at, float notches) {
    // The event takes a pixel position, so the point in UI units is converted first.
    scene.Input().Inject(Engine::InputEvent::Scroll(Pixel(at), {0.f, notches}));
    Frame();
  };
  // The step is read from the view, so the test does not depend on its size.
  const float step = view->WheelStep();
  ASSERT_GT(step, 0.f);
  wheel({0, 0}, -1.f);  // towards later items: the content goes up
  EXPECT_FLOAT_EQ(Y(), step);
  wheel({100, 100}, 1.f);
  EXPECT_FLOAT_EQ(Y(), 0.f);
  wheel({0, 0}, 3.f);  // past the top: held at the top
  EXPECT_FLOAT_EQ(Y(), 0.f);
  wheel({0, 0}, -100.f);  // past the end: ten items of 100 in a 400 view
  EXPECT_NEAR(Y(), 600.f, 0.5f);
  wheel({0, 0}, 0.5f);  // a touchpad's fraction of a notch
  EXPECT_NEAR(Y(), 600.f - 0.5f * step, 0.5f);
  const float y = Y();
  // The list reaches only 150 to either side of the centre, so x = 500 misses it.
  wheel({500, 0}, -1.f);  // beside the list
  EXPECT_FLOAT_EQ(Y(), y);
  EXPECT_EQ(dragStarts, 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, TheWheelLeavesTheListStillUnderAPopupOrWhileItIsHeld) {
  auto& top = Panel("Popup", 10);
  // The card covers the centre, where the wheel turns, on a panel in front of the list.
  auto& card = Touchable(top.Object(), "Card", {}, 200, 200);
  scene.Input().Inject(Engine::InputEvent::Scroll(Pixel({0, 0}), {0.f, -1.f}));
  Frame();
  EXPECT_FLOAT_EQ(Y(), 0.f);
  card.SetActive(false);

  // The finger is down but has not moved, so holding alone is enough to block the wheel.
  Down(0, {0, 0});
  Frame();
  scene.Input().Inject(Engine::InputEvent::Scroll(Pixel({0, 0}), {0.f, -1.f}));
  Frame();
  EXPECT_FLOAT_EQ(Y(), 0.f);
  Up(0, {0, 0});
  Frame();
  scene.Input().Inject(Engine::InputEvent::Scroll(Pixel({0, 0}), {0.f, -1.f}));
  Frame();
  // Exactly one step: the two notches ignored before were not saved up.
  EXPECT_FLOAT_EQ(Y(), view->WheelStep());
}

TEST_F(ScrollViewTest, PulledPastTheTopItSpringsBackOnlyWhenRestricted) {
  struct Case {
    bool restrict;
    float whileHeld;
    float atRest;
  };
  // Restricted, the pull past the edge follows the finger at half speed.
  const Case cases[] = {{true, -90.f, 0.f}, {false, -140.f, -140.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restrict ? "restricted" : "free");
    view->SetRestrictWithinPanel(c.restrict);
    // Both cases share one fixture, and the second must start from the top again.
    view->ResetPosition();
    Down(0, {0, 0});
    Frame();
    Move(0, {0, -40});
    Frame();
    Move(0, {0, -140});
    // The long hold removes the momentum, so after the release only the spring can move the
    // content.
    Frame(30);
    EXPECT_NEAR(Y(), c.whileHeld, 0.5f);
    Up(0, {0, -140});
    Frame();
    EXPECT_EQ(Springing(), c.restrict);
    Frame(120);
    EXPECT_NEAR(Y(), c.atRest, 0.5f);
    EXPECT_FALSE(Springing());
  }
}

TEST_F(ScrollViewTest, SpringArrivesAndTellsTheClipListener) {
  DragThrough({{0, 0}, {0, -40}, {0, -140}}, 30);
  const int before = clipMoves;
  Frame(120);
  EXPECT_NEAR(Y(), 0.f, 1e-3f);
  EXPECT_NEAR(panel.ClipOffset().y, 0.f, 1e-3f);
  // The listener hears the steps on the way, not just the arrival.
  EXPECT_GT(clipMoves, before + 10);
}

TEST_F(ScrollViewTest, WithoutDragEffectTheContentNeverLeavesItsRangeNorCoasts) {
  view->SetDragEffect(UI::UIDragEffect::None);
  DragThrough({{0, 0}, {0, -40}, {0, -140}}, 0);
  // The edge is hard here: no half-speed pull past it, and so nothing to spring back from.
  EXPECT_EQ(Y(), 0.f);
  // Released without a hold, which would coast under the default effect.
  DragThrough({{0, 0}, {0, 40}, {0, 80}}, 0);
  const float atRelease = Y();
  Frame(30);
  EXPECT_EQ(Y(), atRelease);
  EXPECT_FLOAT_EQ(atRelease, 80.f);
}

TEST_F(ScrollViewTest, StaleBoundsUntilInvalidatedThenRestrictMovesAtOnce) {
  DragThrough({{0, 0}, {0, 40}, {0, 150}}, 30);
  ASSERT_NEAR(Y(), 150.f, 0.5f);
  // Items 4 to 9 are hidden, but the cached bounds still allow 0 to 600, so 150 counts as in range
  // until they are invalidated.
  for (std::size_t i = 4; i < items.size(); ++i) items[i]->SetActive(false);
  const float y = Y();
  EXPECT_FALSE(view->RestrictWithinBounds(true));  // still the ten-item bounds
  view->InvalidateBounds();
  // The result tells whether the content had to move. Passing true moves it within the call, with
  // no frame run.
  EXPECT_TRUE(view->RestrictWithinBounds(true));
  // Four items exactly fill the view, so the only place left is the top.
  EXPECT_NEAR(Y(), 0.f, 1e-3f);
  EXPECT_NE(y, Y());
  EXPECT_FALSE(view->RestrictWithinBounds(true));
}

TEST_F(ScrollViewTest, DisableSpringStopsItWhereItIsAndResetPositionReturnsToTheTop) {
  DragThrough({{0, 0}, {0, -40}, {0, -140}}, 30);
  ASSERT_TRUE(Springing());
  // Three frames leave the spring under way, so the exact comparison below shows that it really
  // stopped.
  Frame(3);
  view->DisableSpring();
  const float y = Y();
  Frame(30);
  EXPECT_EQ(Y(), y);
  view->ResetPosition();
  // The position and the momentum are reset within the call; no frame is needed.
  EXPECT_EQ(Y(), 0.f);
  EXPECT_EQ(view->CurrentMomentum(), Vector3{});
}

TEST_F(ScrollViewTest, ASecondFingerDoesNotTakeOverTheScroll) {
  Down(0, {0, 0});
  Frame();
  Move(0, {0, 50});
  Frame();
  Down(1, {0, 100});
  Frame();
  // The second finger moves 200 while the first rests, and the content must stay at 50.
  Move(1, {0, 300});
  Frame();
  EXPECT_NEAR(Y(), 50.f, 1e-3f);
  Up(1, {0, 300});
  Frame();
  // The first finger still owns the drag: the content goes on to 80 and no second drag start is
  // reported.
  Move(0, {0, 80});
  Frame();
  EXPECT_NEAR(Y(), 80.f, 1e-3f);
  Up(0, {0, 80});
  Frame();
  EXPECT_EQ(dragStarts, 1);
}

TEST_F(ScrollViewTest, MovementDecidesWhichPartOfTheDragMovesTheContent) {
  struct Case {
    const char* name;
    UI::UIMovement movement;
    Vector2 custom;
    Vector3 moved;
  };
  const Case cases[] = {
      {"horizontal", UI::UIMovement::Horizontal, {}, {40, 0, 0}},
      {"vertical", UI::UIMovement::Vertical, {}, {0, 60, 0}},
      {"unrestricted", UI::UIMovement::Unrestricted, {}, {40, 60, 0}},
      {"custom", UI::UIMovement::Custom, {0.5f, 0.f}, {20, 0, 0}},
  };
  // The content is exactly as wide as the view, so a restricted list could not keep a sideways
  // move. Without a drag effect nothing coasts, which allows exact comparisons.
  view->SetRestrictWithinPanel(false);
  view->SetDragEffect(UI::UIDragEffect::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Position and clip offset carry over between cases and mirror each other, so both are reset
    // together.
    panel.Object().SetLocalPosition({});
    panel.SetClipOffset({});
    view->SetMovement(c.movement);
    view->SetCustomMovement(c.custom);
    DragThrough({{0, 0}, {40, 60}}, 0);
    EXPECT_EQ(panel.Object().LocalPosition(), c.moved);
    EXPECT_EQ(panel.ClipOffset(), (Vector2{-c.moved.x, -c.moved.y}));
  }
}

TEST_F(ScrollViewTest, DisabledScrollViewIgnoresDrags) {
  view->SetEnabled(false);
  DragThrough({{0, 0}, {0, 40}, {0, 150}}, 0);
  EXPECT_EQ(Y(), 0.f);
  EXPECT_EQ(dragStarts, 0);
}

// Far from the origin (the end of a long list) float steps are coarse; the
// spring still arrives, exactly on its target, and switches itself off.
TEST_F(ScrollViewTest, SpringArrivesFarFromTheOrigin) {
  panel.Object().SetLocalPosition({0.f, 299000.f, 0.f});
  // Floats near 299000 are 1/32 apart. The target's .0625 is two such steps, so it can be held
  // exactly and compared with ==.
  auto& spring = UI::SpringPanel::Begin(panel.Object(), {0.f, 299200.0625f, 0.f});
  int finished = 0;
  spring.onFinished.Add([&] { ++finished; });
  ASSERT_TRUE(runner.RunUntil([&] { return !spring.Enabled(); }, 600));
  EXPECT_EQ(Y(), 299200.0625f);
  // Arrival is reported once.
  EXPECT_EQ(finished, 1);
}

}  // namespace
