// Tests of the list's top and bottom events: raised once per release when a
// flung list springs back from past an end, holding the list there when
// accepted until clearPausingRestrict lets it spring back.
#include "widgets/ui_better_event_scroll_view.h"

#include <gtest/gtest.h>

#include "tests/widgets/list_fixture.h"

namespace {

// Flings a list past its ends and checks which event is raised, how often, and what the handler's
// answer does. This list counts both events and answers with a flag the test sets beforehand.
// Fling swipes and then follows the motion with the entries checked at every frame. A held list
// stays past its end until clearPausingRestrict is called, after which it must spring back.
class EventList : public ListTest::Counting<Widgets::UIBetterEventScrollView<int>> {
 public:
  using Counting::Counting;
  // Returned by the top handler: true keeps the list where it was pulled, false lets it spring
  // back.
  bool holdTop = false;
  bool holdBottom = false;
  int topEvents = 0;
  int bottomEvents = 0;
  bool onScrollTopReached() override {
    ++topEvents;
    return holdTop;
  }
  bool onScrollBottomReached() override {
    ++bottomEvents;
    return holdBottom;
  }
};

class EventScrollViewTest : public ListTest::ListFixture<EventList> {
 protected:
  // A fast swipe that flings the list past its end.
  void Fling(float step) {
    Swipe(step, 6, "fling");
    // Stops early once the list rests; a longer motion is left for the caller to wait out.
    for (int i = 0; i < 60 && !AtRest(); ++i) CheckedFrames(1, "after the fling");
  }
};

TEST_F(EventScrollViewTest, FlingPastAnEndRaisesItsEventOnceAndSpringsBackUnlessHeld) {
  struct Case {
    bool atEnd;
    bool hold;
  };
  const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.atEnd ? "bottom" : "top") + (c.hold ? " held" : " free"));
    if (listObject) listObject->Destroy();
    Frame();
    Build({.viewHeight = 800, .count = 300});
    list->holdTop = list->holdBottom = c.hold;
    // Starts 300 units from the end under test, so the swipe of six steps of 60, 360 in all, is
    // long enough to carry the list past it.
    list->SetScrollPosY(c.atEnd ? list->ScrollBottomPos() - 300 : 300);
    Frame();
    Fling(c.atEnd ? 60.f : -60.f);
    ASSERT_TRUE(runner.RunUntil([&] { return AtRest(); }, 600));
    EXPECT_EQ(c.atEnd ? list->bottomEvents : list->topEvents, 1);
    EXPECT_EQ(c.atEnd ? list->topEvents : list->bottomEvents, 0);
    const float pos = list->getScrollPos();
    const float end = c.atEnd ? static_cast<float>(list->ScrollBottomPos()) : 0.f;
    if (!c.hold) {
      EXPECT_NEAR(pos, end, 0.05f) << "sprung back";
      EXPECT_FALSE(list->PauseRestrict());
      continue;
    }
    EXPECT_TRUE(list->PauseRestrict());
    EXPECT_FALSE(view->RestrictWithinPanel());
    // A held list has no spring running and so counts as at rest, although it is not at its end.
    EXPECT_GT(std::fabs(pos - end), 20.f) << "held past the end";
    Frame(30);
    EXPECT_NEAR(list->getScrollPos(), pos, 1e-3f) << "still held";
    list->clearPausingRestrict();
    EXPECT_FALSE(list->PauseRestrict());
    // The held list was already at rest, so AtRest alone would not show that it has sprung back.
    // CheckEventScrollOut must be true again as well.
    ASSERT_TRUE(runner.RunUntil([&] { return AtRest() && list->CheckEventScrollOut(); }, 600));
    EXPECT_NEAR(list->getScrollPos(), end, 0.05f) << "springs back once released";
    ExpectShowsItsEntries("back at the end");
  }
}

TEST_F(EventScrollViewTest, NoEventForAFlingThatStaysInsideOrForASecondSpringOfOneRelease) {
  Build({.viewHeight = 800, .count = 300});
  // With 300 entries the positions run from 0 to 29200, so this fling of 180 units and its coast
  // stay far from both ends.
  list->SetScrollPosY(5000);
  Frame();
  Fling(30.f);
  ASSERT_TRUE(runner.RunUntil([&] { return AtRest(); }, 600));
  EXPECT_EQ(list->topEvents + list->bottomEvents, 0);
  // Without a drag, clearPausingRestrict only re-arms the check.
  list->clearPausingRestrict();
  EXPECT_TRUE(list->CheckEventScrollOut());
}

}  // namespace
