// Tests of the virtual scroll view driven by real drags through the UI
// camera: every visible slot shows its entry at every frame from the top of
// 3,000 entries to the bottom and back, the pool never grows, one relayout
// a frame, the setters' clamping, short and empty lists, and the scroll bar.
#include "widgets/ui_better_scroll_view.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/widgets/list_fixture.h"
#include "ui/tween_alpha.h"

namespace {

using ListTest::Entry;
using ListTest::ListShape;
using ListTest::TestList;
using Engine::Vector3;

// Drives a list through swipes, direct jumps and changes to its entries, and compares what the
// pooled baskets show with the data after them. ScrollThrough is the shared way to cross the whole
// list, with the fixture checking the entries at every frame. Other tests count refreshes,
// relayouts and created items, to show that baskets are reused and changes are gathered into one
// pass. Most start from Build, which has already run the first frame, so counters are compared
// with their values after it.
class BetterScrollViewTest : public ListTest::ListFixture<> {
 protected:
  // Swipes of mixed speeds towards one end until the list rests there.
  // Speeds above one basket a frame need several baskets recycled per step.
  void ScrollThrough(bool towardsEnd, const std::string& where) {
    const float speeds[] = {9.f, 35.f, 70.f, 160.f, 250.f};
    const float sign = towardsEnd ? 1.f : -1.f;
    const float target = towardsEnd ? static_cast<float>(list->ScrollBottomPos()) : 0.f;
    // The count is only a backstop; the loop normally ends at the break below.
    for (int i = 0; i < 20000; ++i) {
      const float speed = speeds[static_cast<std::size_t>(i) % std::size(speeds)];
      // Keeps each swipe close to 500 units, so the finger stays inside the view at any speed: 9 a
      // frame takes 55 frames, 160 takes 3 and 250 takes 2.
      const int frames = std::max(2, static_cast<int>(500.f / speed));
      Swipe(sign * speed, frames, where);
      // A failed ASSERT inside a helper returns from that helper only, so the failure has to be
      // passed on by hand here and in the callers.
      if (HasFatalFailure()) return;
      // Let it coast a while, so both drags and flings are covered.
      CheckedFrames(20, where);
      if (HasFatalFailure()) return;
      // A fling can carry the list past its end, so being beyond the target counts as arrived too.
      // SettleChecked then waits for it to spring back before the position is compared.
      if (std::fabs(list->getScrollPos() - target) < 1.f || (towardsEnd ? list->getScrollPos() > target : list->getScrollPos() < 0.f)) break;
    }
    SettleChecked(where);
    EXPECT_NEAR(list->getScrollPos(), target, 0.5f) << where;
  }
};

TEST_F(BetterScrollViewTest, ScrollsThreeThousandEntriesToTheEndAndBackShowingEveryEntryInPlace) {
  const ListShape shapes[] = {
      {.horizontal = false, .viewWidth = 400, .viewHeight = 800},
      {.horizontal = true, .itemWidth = 150, .itemHeight = 100, .viewWidth = 600, .viewHeight = 300},
  };
  for (const ListShape& shape : shapes) {
    SCOPED_TRACE(shape.horizontal ? "horizontal" : "vertical");
    // There is no list yet for the first shape. Later shapes replace the previous list, with a
    // frame run in between.
    if (listObject) listObject->Destroy();
    Frame();
    Build(shape);
    ExpectShowsItsEntries("at the top");
    // The handles are kept as well as their number, because an object destroyed and replaced would
    // leave the size unchanged.
    const auto pool = PoolObjects();
    const int created = list->created;

    ScrollThrough(true, "towards the end");
    if (HasFatalFailure()) return;
    ScrollThrough(false, "back to the start");
    if (HasFatalFailure()) return;

    // Nothing was built or destroyed while scrolling.
    EXPECT_EQ(PoolObjects().size(), pool.size());
    for (const auto& handle : pool) EXPECT_TRUE(handle);
    EXPECT_EQ(list->created, created);
    // The single relayout is the one made in the first frame by Build.
    EXPECT_EQ(list->RelayoutCount(), 1) << "touch scrolling must not relayout";
  }
}

TEST_F(BetterScrollViewTest, LevelSelectShapeFourToARowWithARemainder) {
  // 499 maps, four to a row: the last basket shows three.
  Build({.cols = 4, .itemWidth = 150, .itemHeight = 100, .viewWidth = 600, .viewHeight = 900, .count = 499});
  // 499 = 124 * 4 + 3, so 125 baskets are needed, 12500 units high in all. The pool is 900 / 100 +
  // 3 = 12.
  EXPECT_EQ(list->VirtualBasketCount(), 125);
  EXPECT_EQ(list->MaxBasketCount(), 12);
  EXPECT_EQ(list->getTotalContentSizeY(), 12500);
  ScrollThrough(true, "down the map list");
  if (HasFatalFailure()) return;
  Widgets::UIBasket* last = nullptr;
  for (auto* o : Container().Object().Children()) {
    auto* b = o->GetComponent<Widgets::UIBasket>();
    if (o->ActiveInHierarchy() && b->VirtualBasketIndex() == 124) last = b;
  }
  ASSERT_NE(last, nullptr);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(last->getItem(0, c)->ActiveSelf(), c < 3) << c;
  // The third item of basket 124 is entry 124 * 4 + 2 = 498, the last one.
  EXPECT_EQ(last->getItem(0, 2)->GetComponent<ListTest::ShownEntry>()->value, Entry(498));
}

TEST_F(BetterScrollViewTest, PoolHoldsViewOverBasketPlusThree) {
  struct Case {
    ListShape shape;
    int pool;
  };
  // The division drops the remainder. Two rows of 60 make a basket 120 high, so 500 / 120 gives 4
  // and the pool is 7; three columns of 70 make it 210 wide, so 640 / 210 gives 3 and the pool is
  // 6.
  const Case cases[] = {
      {{.viewHeight = 800, .count = 50}, 11},  // the 800-high view of 100-high baskets
      {{.rows = 2, .itemHeight = 60, .viewHeight = 500, .count = 50}, 7},
      {{.horizontal = true, .itemWidth = 150, .viewWidth = 600, .viewHeight = 300, .count = 50}, 7},
      {{.horizontal = true, .rows = 2, .cols = 3, .itemWidth = 70, .itemHeight = 50, .viewWidth = 640, .viewHeight = 300, .count = 50}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    if (listObject) listObject->Destroy();
    Frame();
    Build(c.shape);
    EXPECT_EQ(list->MaxBasketCount(), c.pool);
    EXPECT_EQ(static_cast<int>(Container().Object().Children().size()), c.pool);
    // Every basket builds its full grid up front, even for slots past the end of the list: 6
    // baskets of 2 by 3 make 36 items.
    EXPECT_EQ(list->created, c.pool * c.shape.rows * c.shape.cols);
    for (auto* o : Container().Object().Children()) {
      EXPECT_EQ(o->Name(), "ListItemBasket");
      EXPECT_EQ(o->GetComponent<Widgets::UIBasket>()->MaxItemCount(), c.shape.rows * c.shape.cols);
    }
    EXPECT_EQ(Container().Object().Name(), "BasketContainer");
    ExpectShowsItsEntries("laid out");
  }
}

TEST_F(BetterScrollViewTest, PoolLargerThanTheListShowsItAllAndNeitherScrollsNorWraps) {
  Build({.viewHeight = 800, .count = 5});
  int active = 0;
  // The pool has 11 baskets for 5 entries, so six must be hidden.
  for (auto* o : Container().Object().Children()) active += o->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(active, 5);
  EXPECT_TRUE(Container().NoNeedWrap());
  EXPECT_FALSE(list->isEnableScroll());
  EXPECT_FALSE(view->Enabled());
  ExpectShowsItsEntries("short list");
  const float before = list->getScrollPos();
  Swipe(40.f, 8, "dragging a short list");
  CheckedFrames(30, "after the drag");
  // Compared exactly, as a list with scrolling off must not move at all, not even by a small pull
  // that springs back.
  EXPECT_EQ(list->getScrollPos(), before);
}

TEST_F(BetterScrollViewTest, EmptyListHidesEveryBasketAndDisablesScrolling) {
  Build({.count = 0});
  for (auto* o : Container().Object().Children()) EXPECT_FALSE(o->ActiveSelf());
  EXPECT_FALSE(list->isEnableScroll());
  EXPECT_FALSE(view->Enabled());
  EXPECT_EQ(list->getTotalContentSizeY(), 0);
}

TEST_F(BetterScrollViewTest, SetScrollPosClampsToTheEndsOnBothAxes) {
  struct Case {
    bool horizontal;
    int pos;
    bool atEnd;
  };
  const Case cases[] = {{false, 10'000'000, true}, {false, -500, false}, {true, 10'000'000, true}, {true, -500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal ? "x " : "y ") + std::to_string(c.pos));
    if (listObject) listObject->Destroy();
    Frame();
    Build({.horizontal = c.horizontal, .itemWidth = 150, .viewWidth = 600, .viewHeight = c.horizontal ? 300 : 800});
    list->SetScrollPosY(0);  // leave the top first, so the clamp is seen
    if (c.horizontal) {
      list->SetScrollPosX(1234);
      list->SetScrollPosX(c.pos);
    } else {
      list->SetScrollPosY(1234);
      list->SetScrollPosY(c.pos);
    }
    // The raw position and the scroll position are two scales for the same place. The raw one
    // falls as the list moves towards its end, while the scroll position starts at 0 and rises, so
    // both are checked.
    const int expected = c.atEnd ? list->ScrollBottomRawPos() : list->ScrollTopRawPos();
    EXPECT_NEAR(list->getScrollRowPos(), static_cast<float>(expected), 1e-3f);
    EXPECT_NEAR(list->getScrollPos(), c.atEnd ? static_cast<float>(list->ScrollBottomPos()) : 0.f, 1e-3f);
    Frame();
    ExpectShowsItsEntries("after the jump");
  }
}

TEST_F(BetterScrollViewTest, GeometryOfTheTopAndBottomPositions) {
  Build({.viewHeight = 800, .count = 3000});
  EXPECT_EQ(list->ScrollTopRawPos(), -350);        // (100 - 800) / 2
  EXPECT_EQ(list->ScrollBottomRawPos(), -299550);  // (800 + 100) / 2 - 300000
  // The distance between the two raw positions: -350 + 299550 = 299200, which is also the content
  // of 300000 less the view of 800.
  EXPECT_EQ(list->ScrollBottomPos(), 299200);
  EXPECT_NEAR(list->NormalScrollThumbSize(), 800.f / 300000.f, 1e-7f);
  list->setScrollToBottom();
  Frame();
  EXPECT_NEAR(list->getScrollPos(), 299200.f, 1e-3f);
  ExpectShowsItsEntries("at the bottom");
  list->setScrollToTop();
  Frame();
  EXPECT_NEAR(list->getScrollPos(), 0.f, 1e-3f);
}

TEST_F(BetterScrollViewTest, RemovingEntriesNearTheEndBringsTheViewToTheNewEnd) {
  Build({.viewHeight = 800, .count = 3000});
  list->setScrollToBottom();
  Frame();
  // The view stands at 299200 when the last 25 entries go. The end moves up by 2500 to 296700, so
  // the next frame has to bring the view back with it.
  for (int i = 0; i < 25; ++i) list->removeListItemAt(list->getListItemCount() - 1);
  Frame();
  EXPECT_EQ(list->getListItemCount(), 2975);
  EXPECT_NEAR(list->getScrollPos(), static_cast<float>(list->ScrollBottomPos()), 1e-3f);
  EXPECT_EQ(list->ScrollBottomPos(), 296700);
  Frame();
  ExpectShowsItsEntries("after the removal");
}

TEST_F(BetterScrollViewTest, ManyChangesInOneFrameCostOneRelayout) {
  Build({.viewHeight = 800, .count = 100});
  EXPECT_EQ(list->RelayoutCount(), 1);
  Frame(3);
  // Taken after some idle frames, so that only refreshes caused by the changes below are counted.
  const int refreshesAtRest = list->refreshes;
  EXPECT_EQ(list->RelayoutCount(), 1) << "an idle list does not relayout";
  for (int i = 0; i < 40; ++i) list->addListItem(Entry(100 + i));
  list->removeListItemAt(3);
  // Entry(-1) is -2, a value that no other entry of this list has, so finding it at index 0 proves
  // the insertion.
  list->insertListItem(0, Entry(-1));
  list->refreshItems();
  list->setScrollDirty();
  EXPECT_EQ(list->refreshes, refreshesAtRest) << "changes wait for the frame";
  Frame();
  EXPECT_EQ(list->RelayoutCount(), 2);
  // One pass: each item of the active pool filled once.
  EXPECT_EQ(list->refreshes - refreshesAtRest, list->MaxBasketCount());
  EXPECT_EQ(*list->getListItem(0), Entry(-1));
  ExpectShowsItsEntries("after the changes");
  // A frame later the container takes a tiny random depth, so the toolkit
  // draws the pooled items anew; it stays at the list's origin.
  Container().Object().SetLocalPosition({0.f, 0.f, 5.f});
  Frame();
  const Vector3 at = Container().Object().LocalPosition();
  EXPECT_EQ(at.x, 0.f);
  EXPECT_EQ(at.y, 0.f);
  EXPECT_GE(at.z, 0.f);
  EXPECT_LT(at.z, 0.1f);
  Frame(3);
  EXPECT_EQ(list->RelayoutCount(), 2);
}

TEST_F(BetterScrollViewTest, ScrollBarShrinksByThePullPastAnEndOverItsLength) {
  const ListShape shapes[] = {
      {.viewHeight = 800, .count = 30, .barLength = 500},
      {.horizontal = true, .viewWidth = 600, .viewHeight = 300, .count = 20, .barLength = 500},
      {.horizontal = true, .viewWidth = 600, .viewHeight = 300, .count = 20, .barLength = 500, .barTurned = true},
  };
  for (const ListShape& shape : shapes) {
    SCOPED_TRACE(shape.horizontal ? (shape.barTurned ? "horizontal, bar turned" : "horizontal") : "vertical");
    if (listObject) listObject->Destroy();
    Frame();
    Build(shape);
    const float normal = list->NormalScrollThumbSize();
    // The normal size is the share of the content that fits in the view: 600 of 20 * 100 units, or
    // 800 of 30 * 100.
    EXPECT_NEAR(normal, shape.horizontal ? 600.f / 2000.f : 800.f / 3000.f, 1e-6f);
    EXPECT_NEAR(bar->BarSize(), normal, 1e-6f);
    EXPECT_NEAR(bar->Value(), 0.f, 1e-6f);
    // Past the start the content follows the finger at half speed.
    Down(0, InView(0.f));
    Frame();
    float finger = 0.f;
    // The finger moves one unit a frame, so the pull grows by about half a unit each time and
    // stops close to 50. The limit of 200 leaves room beyond the hundred or so moves this takes.
    for (int i = 0; i < 200 && -list->getScrollPos() < 50.f; ++i) {
      // Pulling past the start means dragging right on a horizontal list and down on a vertical
      // one.
      finger += shape.horizontal ? 1.f : -1.f;
      Move(0, InView(finger));
      Frame();
    }
    const float pulled = -list->getScrollPos();
    EXPECT_NEAR(pulled, 50.f, 0.6f);
    // The loss is measured against the bar's length of 500, not the view: a pull of 50 takes off
    // 0.1. The turned bar must give the same result although its length is then its height.
    EXPECT_NEAR(bar->BarSize(), normal - pulled / 500.f, 1e-5f);
    EXPECT_NEAR(bar->BarSize(), normal - 0.1f, 0.002f);
    Up(0, InView(finger));
    ASSERT_TRUE(runner.RunUntil([&] { return AtRest(); }, 600));
    EXPECT_NEAR(list->getScrollPos(), 0.f, 0.05f);
    EXPECT_NEAR(bar->BarSize(), normal, 1e-4f);

    // The value runs from 0 at the start to 1 at the end.
    if (shape.horizontal) {
      list->SetScrollPosX(list->ScrollBottomPos() / 2);
    } else {
      list->SetScrollPosY(list->ScrollBottomPos() / 2);
    }
    // Read without running a frame, so the setters have to update the bar at once.
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-3f);
    list->setScrollToBottom();
    EXPECT_NEAR(bar->Value(), 1.f, 1e-6f);
  }
}

TEST_F(BetterScrollViewTest, ListBecomingTooShortFadesTheBarAndReturnsToTheTop) {
  Build({.viewHeight = 800, .count = 3000});
  const float alphaAtStart = foreground->Alpha();
  EXPECT_EQ(alphaAtStart, 1.f);
  list->SetScrollPosY(5000);
  Frame();
  EXPECT_NEAR(list->getScrollPos(), 5000.f, 1e-3f);
  // Clearing and refilling happen within one frame, so the next layout sees three entries and not
  // an empty list.
  list->clearListItem();
  for (int i = 0; i < 3; ++i) list->addListItem(Entry(i));
  Frame();
  EXPECT_NEAR(list->getScrollPos(), 0.f, 1e-3f) << "a short list shows from its start";
  EXPECT_FALSE(view->Enabled());
  // The alpha is near one half after 0.3 seconds and must be exactly 0 after 0.65, so the fade has
  // to be over by then.
  runner.RunSeconds(0.3);
  EXPECT_NEAR(foreground->Alpha(), 0.5f, 0.05f);
  runner.RunSeconds(0.35);
  EXPECT_EQ(foreground->Alpha(), 0.f);
  ExpectShowsItsEntries("short again");
  // Long enough again: the bar comes back.
  Fill(50);
  Frame();
  EXPECT_TRUE(view->Enabled());
  runner.RunSeconds(0.7);
  EXPECT_EQ(foreground->Alpha(), 1.f);
}

TEST_F(BetterScrollViewTest, SettersThatMoveTheViewDoNothingWhileScrollingIsOff) {
  Build({.viewHeight = 800, .count = 4});
  // Four entries fit in the view, so scrolling is off. Neither a jump to a position nor one to the
  // bottom may change the raw position.
  const float raw = list->getScrollRowPos();
  list->SetScrollPosY(300);
  list->setScrollToBottom();
  EXPECT_EQ(list->getScrollRowPos(), raw);
}

TEST(BetterScrollViewFailures, WithoutTemplateItLogsAndStaysEmptyWithoutScrollViewNothingHappens) {
  struct Case {
    bool scrollView;
    bool prefab;
    const char* line;
  };
  // A null line means that nothing at all may be logged. Without a template the fault is reported
  // once a scroll view is there; without a scroll view the list stays silent.
  const Case cases[] = {{true, false, "no prefab is assigned at UibetterScrollView"}, {false, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scrollView ? "no template" : "no scroll view");
    Engine::Scene scene;
    TestSupport::LogCapture log;
    // Created inactive so that the panel, the scroll view and the list are all in place before
    // activation.
    auto& o = scene.CreateObject({.name = "List", .active = false});
    auto& panel = o.AddComponent<UI::UIPanel>(UI::UIPanelDef{.clipping = UI::UIClipping::Clip});
    panel.SetBaseClipRegion({0, 0}, {400, 800});
    if (c.scrollView) o.AddComponent<UI::UIScrollView>();
    Widgets::UIBetterScrollViewDef def;
    if (c.prefab) def.prefabListItem = ListTest::ItemTemplate(100, 100);
    auto& list = o.AddComponent<TestList>(std::move(def));
    o.SetActive(true);
    // Adding an entry must be harmless even though no basket can be made for it.
    list.addListItem(1);
    scene.RunFrame(1.0 / 60.0);
    scene.RunFrame(1.0 / 60.0);
    EXPECT_EQ(list.MaxBasketCount(), 0);
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    } else {
      EXPECT_TRUE(log.Lines().empty());
      EXPECT_TRUE(o.Children().empty()) << "nothing is created";
    }
  }
}

}  // namespace

namespace {

TEST_F(BetterScrollViewTest, ScrollingRefillsOnlyTheBasketsThatComeIntoView) {
  Build({.viewHeight = 800, .count = 3000});
  // Starts far from both ends, so neither the pull at an end nor the clamping affects the count.
  list->SetScrollPosY(10000);
  Frame();
  // Taken after the jump, whose own refills must not be counted.
  const int before = list->refreshes;
  // 480 units at 8 a frame, and the coast: the pool ahead of the view
  // already holds two, so about two fewer baskets than the distance.
  Swipe(8.f, 60, "slow drag");
  SettleChecked("after it");
  const float moved = list->getScrollPos() - 10000.f;
  const int refilled = list->refreshes - before;
  EXPECT_GE(moved, 470.f);
  // The bounds follow the distance really covered, coast included. A move of 480 units alone would
  // allow from 1 to 6 refills, whereas refilling the whole pool of 11 at each step would go far
  // beyond that.
  EXPECT_LE(refilled, static_cast<int>(moved / 100.f) + 2);
  EXPECT_GE(refilled, static_cast<int>(moved / 100.f) - 3);
}

}  // namespace
