// Tests of the sample list screen: 3,000 generated entries, and a drag
// through all of them with every visible item showing its entry's number
// and text at every frame.
#include "widgets/example_scroll_view.h"

#include <gtest/gtest.h>

#include "tests/widgets/list_fixture.h"
#include "ui/ui_label.h"

namespace {

using Widgets::ExampleListData;
using Widgets::ExampleListItem;
using Widgets::ExampleScrollView;

// Checks the sample data generator on its own, then the screen built from it. The fixture binds
// the built list and runs one frame before a test body starts. VisibleNumbers compares every
// basket in view with the entry its virtual index names and returns the sorted numbers. The drag
// test calls it after each frame of a gesture, so a wrong, missing or doubled entry shows up in
// the frame where it occurs.
TEST(ExampleListData, ThreeThousandNumberedEntriesWithShortNamesThatNeighboursDoNotShare) {
  const auto entries = ExampleListData::Generate(3000);
  ASSERT_EQ(entries.size(), 3000u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].number, static_cast<int>(i) + 1);
    EXPECT_FALSE(entries[i].text.empty());
    EXPECT_LE(entries[i].text.size(), 15u) << "kept short enough to copy without allocating";
    if (i > 0) {
      EXPECT_NE(entries[i].text, entries[i - 1].text) << i;
    }
  }
  EXPECT_TRUE(ExampleListData::Generate(0).empty());
}

class ExampleScreenTest : public UITest::UIFixture {
 protected:
  ExampleScreenTest() : list(Widgets::BuildExampleListScreen(*uiRoot)) { Frame(); }

  // Each visible item shows the number and text of the entry its place
  // calls for; returns the numbers seen.
  std::vector<int> VisibleNumbers() {
    std::vector<int> seen;
    auto& container = list.uiBasketContainer();
    const auto corners = list.PanelScroll()->WorldCorners();
    for (auto* basketObject : container.Object().Children()) {
      if (!basketObject->ActiveInHierarchy()) continue;
      auto* basket = basketObject->GetComponent<Widgets::UIBasket>();
      const float y = basketObject->Position().y;
      // The position is the centre of a 100-high item, so its edges lie 50 either way. An item
      // that only touches the view's edge is left out, which is why the 1000-high view counts
      // exactly 10 at the top and not 11.
      if (y - 50.f >= corners[1].y || y + 50.f <= corners[0].y) continue;  // out of view
      auto* item = basket->getItem(0, 0)->GetComponent<ExampleListItem>();
      const int index = basket->VirtualBasketIndex();
      const ExampleListData& entry = *list.getListItem(index);
      EXPECT_EQ(item->NumberLabel()->Text(), std::to_string(entry.number)) << index;
      EXPECT_EQ(item->TextLabel()->Text(), entry.text) << index;
      seen.push_back(entry.number);
    }
    // Baskets are reused as the list scrolls, so the order of the children need not be the order
    // of the entries. The callers rely on front being the smallest number and back the largest.
    std::sort(seen.begin(), seen.end());
    return seen;
  }

  ExampleScrollView& list;
};

TEST_F(ExampleScreenTest, DragsFromTheFirstEntryToTheLastAndBackShowingEachInPlace) {
  EXPECT_EQ(list.getListItemCount(), 3000);
  EXPECT_EQ(list.MaxBasketCount(), 13);  // 1000 / 100 + 3
  auto seen = VisibleNumbers();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen.size(), 10u);
  const float listY = -40.f;  // where the screen puts the list
  for (int direction : {1, -1}) {
    int maxSeen = 0, minSeen = 3001;
    for (int gesture = 0; gesture < 2000; ++gesture) {
      // Towards the end the finger goes from -340 up to 260 in ten steps of 60; on the way back it
      // goes from 260 down to -340.
      Down(0, {0.f, listY - 300.f * static_cast<float>(direction)});
      Frame();
      for (int i = 1; i <= 10; ++i) {
        Move(0, {0.f, listY - 300.f * static_cast<float>(direction) + 60.f * static_cast<float>(i * direction)});
        Frame();
        seen = VisibleNumbers();
        // Consecutive numbers: no gap, no duplicate.
        for (std::size_t k = 1; k < seen.size(); ++k) ASSERT_EQ(seen[k], seen[k - 1] + 1);
      }
      Up(0, {0.f, listY + 300.f * static_cast<float>(direction)});
      for (int i = 0; i < 15; ++i) {
        Frame();
        seen = VisibleNumbers();
        for (std::size_t k = 1; k < seen.size(); ++k) ASSERT_EQ(seen[k], seen[k - 1] + 1);
      }
      maxSeen = std::max(maxSeen, seen.back());
      minSeen = std::min(minSeen, seen.front());
      // This stops once the far entry has come into view, possibly while the list is still moving
      // or pulled past its end. The frames run after the loop let it settle before its position is
      // compared.
      if ((direction > 0 && maxSeen == 3000) || (direction < 0 && minSeen == 1)) break;
    }
    runner.RunFrames(120);
    seen = VisibleNumbers();
    if (direction > 0) {
      EXPECT_EQ(seen.back(), 3000);
      EXPECT_NEAR(list.getScrollPos(), static_cast<float>(list.ScrollBottomPos()), 0.05f);
    } else {
      EXPECT_EQ(seen.front(), 1);
      EXPECT_NEAR(list.getScrollPos(), 0.f, 0.05f);
    }
  }
}

}  // namespace
