// Tests of a basket's grid of items and of the container's index mapping,
// layout and recycling on a clipped scroll view.
#include "widgets/ui_basket.h"

#include <gtest/gtest.h>

#include "tests/widgets/list_fixture.h"
#include "ui/box_collider.h"
#include "ui/ui_drag_scroll_view.h"
#include "widgets/ui_basket_container.h"

namespace {

using Engine::Vector3;

// Tests one basket by itself, then the container as part of a whole list. A basket builds its grid
// from a template and reports each new item through a callback. The container turns positions into
// virtual indices and back, and its recycling switches the scroll view's restriction on at the
// ends and off between them. Those tests use the list fixture, whose swipes also check the visible
// entries at every frame.
class BasketTest : public UITest::UIFixture {};

TEST_F(BasketTest, ItemsAreCentredRowByRowWithACollidingDragForwarder) {
  auto& object = uiRoot->AddChild({.name = "Basket"});
  auto& basket = object.AddComponent<Widgets::UIBasket>();
  std::vector<Engine::SceneObject*> created;
  // The listener has to be added before initBasket, since the items are created and reported
  // inside that call.
  basket.m_onCreateItem.Add([&](Engine::SceneObject& item) { created.push_back(&item); });
  // The odd height makes the integer halving visible: 41 / 2 gives 20, so the rows sit at 21 and
  // -20 instead of 20.5 and -20.5.
  basket.initBasket(2, 3, 70, 41, ListTest::ItemTemplate(70, 41));

  ASSERT_EQ(created.size(), 6u);
  EXPECT_EQ(basket.MaxItemCount(), 6);
  // W = 210, H = 82: x = -105 + 70j + 35, y = 41 - 20 - 41i, halves truncated.
  const Vector3 expected[] = {{-70, 21, 0}, {0, 21, 0}, {70, 21, 0}, {-70, -20, 0}, {0, -20, 0}, {70, -20, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(created[i]->LocalPosition(), expected[i]) << i;
    EXPECT_FALSE(created[i]->ActiveSelf()) << "items start hidden";
    EXPECT_EQ(created[i]->Parent(), &object);
  }
  struct Lookup {
    int row, col;
    int created;  // -1: nothing
  };
  // Items are created row by row, so row 1, column 2 is number 1 * 3 + 2 = 5. A row below zero or
  // past the last one gives null.
  const Lookup lookups[] = {{0, 0, 0}, {0, 2, 2}, {1, 0, 3}, {1, 2, 5}, {2, 0, -1}, {-1, 0, -1}};
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(std::to_string(l.row) + "," + std::to_string(l.col));
    EXPECT_EQ(basket.getItem(l.row, l.col), l.created < 0 ? nullptr : created[static_cast<std::size_t>(l.created)]);
  }
  auto* collider = object.GetComponent<UI::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->Size(), (Vector3{210, 82, 0}));
  EXPECT_NE(object.GetComponent<UI::UIDragScrollView>(), nullptr);
}

class ContainerTest : public ListTest::ListFixture<> {};

TEST_F(ContainerTest, VirtualIndexOfAPositionRoundsHalvesToEvenAndClamps) {
  Build({.viewHeight = 800, .count = 3000});
  auto& c = Container();
  ASSERT_FALSE(c.IsHorizontal());
  struct Case {
    float pos;
    bool clamp;
    int index;
  };
  // Baskets are 100 apart and go downwards, so the index is -pos / 100 rounded: -250 gives 2.5 and
  // the even 2, -251 gives 3. Clamping keeps the index from 0 to the basket count less the pool,
  // which is 800 / 100 + 3 = 11.
  const Case vertical[] = {{-150.f, false, 2}, {-250.f, false, 2}, {-249.f, false, 2}, {-251.f, false, 3},
                           {120.f, false, -1}, {120.f, true, 0},   {-1e7f, true, 3000 - 11}};
  for (const Case& k : vertical) {
    EXPECT_EQ(c.getVirtualIndexWithPos(k.pos, k.clamp), k.index) << k.pos << (k.clamp ? " clamped" : "");
  }
  EXPECT_EQ(c.getPosWithVirtualIndex(7), (Vector3{0, -700, 0}));
  EXPECT_EQ(c.getNextPos(1, 7), (Vector3{0, -700, 0}));
  c.setMinMax(5, 2);
  EXPECT_EQ(c.maxIndex, 5) << "an upper bound below the lower one is raised to it";
}

TEST_F(ContainerTest, HorizontalIndexAndAPoolLargerThanTheListClampsBelowZero) {
  Build({.horizontal = true, .viewWidth = 600, .viewHeight = 300, .count = 4});
  auto& c = Container();
  ASSERT_TRUE(c.IsHorizontal());
  // On a horizontal list the index grows with x, without the change of sign: 2.5 rounds to 2 and
  // -1.5 to -2.
  EXPECT_EQ(c.getVirtualIndexWithPos(250.f, false), 2);
  EXPECT_EQ(c.getVirtualIndexWithPos(-150.f, false), -2);
  EXPECT_EQ(c.getPosWithVirtualIndex(3), (Vector3{300, 0, 0}));
  // Four virtual baskets, nine in the pool: the clamp bound is 4 - 9.
  EXPECT_EQ(c.getVirtualIndexWithPos(250.f, true), -5);
}

TEST_F(ContainerTest, AtEitherEndTheRefusedBasketTurnsTheRestrictionOnAndInBetweenOff) {
  Build({.viewHeight = 800, .count = 3000});
  // At the top, the bottom basket would need a negative index.
  Swipe(-10.f, 3, "pull at the top");
  EXPECT_TRUE(view->RestrictWithinPanel());
  SettleChecked("spring back");
  Swipe(20.f, 20, "into the list");
  EXPECT_FALSE(view->RestrictWithinPanel()) << "free between the ends";
  SettleChecked("coast");
  list->setScrollToBottom();
  Frame();
  Swipe(10.f, 3, "pull at the bottom");
  EXPECT_TRUE(view->RestrictWithinPanel());
  SettleChecked("spring back at the end");
  EXPECT_NEAR(list->getScrollPos(), static_cast<float>(list->ScrollBottomPos()), 0.05f);
}

TEST_F(ContainerTest, WithAPoolLargerThanTheListRecyclingLeavesEverythingAlone) {
  Build({.viewHeight = 800, .count = 6});
  auto& c = Container();
  ASSERT_TRUE(c.NoNeedWrap());
  // Turned off by hand so that a recycling pass that touched the flag would be noticed at the end.
  view->SetRestrictWithinPanel(false);
  std::vector<Vector3> before;
  for (auto* o : c.Object().Children()) before.push_back(o->LocalPosition());
  // Five baskets' worth of movement, applied without a touch. Only the container's children are
  // compared, as the list itself does move.
  view->MoveRelative({0.f, 500.f, 0.f});
  std::size_t i = 0;
  for (auto* o : c.Object().Children()) EXPECT_EQ(o->LocalPosition(), before[i++]);
  EXPECT_FALSE(view->RestrictWithinPanel()) << "the flag is left as it was";
}

}  // namespace
