// Test helper: a virtual list of numbered entries on a clipped scroll view,
// dragged with touches through the UI camera, and the check that every
// visible slot shows the entry its position calls for.
#pragma once

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/spring_panel.h"
#include "ui/ui_scroll_bar.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_widget.h"
#include "widgets/ui_basket.h"
#include "widgets/ui_basket_container.h"
#include "widgets/ui_better_event_scroll_view.h"
#include "widgets/ui_better_scroll_view.h"

namespace ListTest {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

// What an item of the test list shows.
class ShownEntry : public Engine::Component {
 public:
  int value = -1;
};

// Entry n of the test lists holds Entry(n), so that an item showing its
// own slot number instead of the entry is caught.
inline int Entry(int index) { return index * 3 + 1; }

inline Engine::Template ItemTemplate(int width, int height) {
  return {.name = "Item", .build = [width, height](SceneObject& root) {
            root.AddComponent<UI::UIWidget>(UI::UIWidgetDef{.width = width, .height = height});
            root.AddComponent<ShownEntry>();
          }};
}

template <class Base>
class Counting : public Base {
 public:
  using Base::Base;
  int refreshes = 0;
  int created = 0;
  void onRefreshItem(SceneObject& item, int& data) override {
    ++refreshes;
    item.GetComponent<ShownEntry>()->value = data;
  }

 protected:
  void onCreateItem(SceneObject&) override { ++created; }
};

using TestList = Counting<Widgets::UIBetterScrollView<int>>;

struct ListShape {
  bool horizontal = false;
  int rows = 1;
  int cols = 1;
  int itemWidth = 100;
  int itemHeight = 100;
  int viewWidth = 400;
  int viewHeight = 800;
  int count = 3000;
  bool scrollBar = true;
  // Length of the scroll bar's foreground widget along the list's axis.
  int barLength = 500;
  // A horizontal list's bar built upright and turned a quarter: its length
  // is then the foreground's height.
  bool barTurned = false;
};

template <class List = TestList>
class ListFixture : public UITest::UIFixture {
 protected:
  // Builds the list inactive, fills it, puts it at its top and runs the
  // first frame (start and the first layout).
  List& Build(const ListShape& shape) {
    shape_ = shape;
    SceneObject& barGroup = uiRoot->AddChild(
        {.name = "Bar", .position = {300.f, 0.f, 0.f}, .rotation = shape.barTurned ? 90.f : 0.f});
    SceneObject& fg = barGroup.AddChild({.name = "Thumb"});
    const int thick = 10;
    const bool lengthIsWidth = shape.horizontal && !shape.barTurned;
    foreground = &fg.AddComponent<UI::UIWidget>(UI::UIWidgetDef{
        .width = lengthIsWidth ? shape.barLength : thick, .height = lengthIsWidth ? thick : shape.barLength});
    bar = &barGroup.AddComponent<UI::UIScrollBar>(
        UI::UIScrollBarDef{.fill = shape.horizontal ? UI::UIFillDirection::LeftToRight : UI::UIFillDirection::TopToBottom});
    bar->SetForeground(foreground);

    listObject = &uiRoot->AddChild({.name = "List", .active = false});
    panel = &listObject->AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 1, .clipping = UI::UIClipping::Clip});
    panel->SetBaseClipRegion({0.f, 0.f}, {static_cast<float>(shape.viewWidth), static_cast<float>(shape.viewHeight)});
    view = &listObject->AddComponent<UI::UIScrollView>(
        UI::UIScrollViewDef{.movement = shape.horizontal ? UI::UIMovement::Horizontal : UI::UIMovement::Vertical});
    list = &listObject->AddComponent<List>(Widgets::UIBetterScrollViewDef{.prefabListItem = ItemTemplate(shape.itemWidth, shape.itemHeight),
                                                                          .itemBasketRow = shape.rows,
                                                                          .itemBasketCol = shape.cols,
                                                                          .listItemWidth = shape.itemWidth,
                                                                          .listItemHeight = shape.itemHeight,
                                                                          .scrollBar = shape.scrollBar ? bar : nullptr});
    listObject->SetActive(true);
    Fill(shape.count);
    list->setScrollToTop();
    Frame();
    return *list;
  }

  void Fill(int count) {
    for (int i = 0; i < count; ++i) list->addListItem(Entry(i));
  }

  Widgets::UIBasketContainer& Container() { return list->uiBasketContainer(); }

  // Along the list's axis, in the container's space: where the view is.
  void ViewRange(float& lo, float& hi) {
    auto corners = panel->WorldCorners();
    const Vector3 a = Container().Object().InverseTransformPoint(corners[0]);
    const Vector3 b = Container().Object().InverseTransformPoint(corners[2]);
    lo = shape_.horizontal ? a.x : a.y;
    hi = shape_.horizontal ? b.x : b.y;
  }

  // Every virtual basket that shows in the view has exactly one active
  // basket, at its place, whose items show its entries (inactive past the
  // end); no two active baskets share an index.
  void ExpectShowsItsEntries(const std::string& where) {
    SCOPED_TRACE(where);
    Widgets::UIBasketContainer& container = Container();
    const float pitch = static_cast<float>(container.itemSize);
    const int perBasket = list->ItemBasketRow() * list->ItemBasketCol();
    const int count = list->getListItemCount();
    const int virtualCount = list->VirtualBasketCount();
    std::set<int> activeIndices;
    for (SceneObject* basketObject : container.Object().Children()) {
      if (!basketObject->ActiveInHierarchy()) continue;
      const int index = basketObject->GetComponent<Widgets::UIBasket>()->VirtualBasketIndex();
      ASSERT_TRUE(activeIndices.insert(index).second) << "two active baskets show " << index;
    }
    float lo = 0.f, hi = 0.f;
    ViewRange(lo, hi);
    for (int k = 0; k < virtualCount; ++k) {
      const float centre = shape_.horizontal ? static_cast<float>(k) * pitch : -static_cast<float>(k) * pitch;
      if (centre + pitch * 0.5f <= lo + 0.01f || centre - pitch * 0.5f >= hi - 0.01f) continue;  // not in view
      const Widgets::UIBasket* shown = nullptr;
      for (SceneObject* basketObject : container.Object().Children()) {
        auto* basket = basketObject->GetComponent<Widgets::UIBasket>();
        if (basketObject->ActiveInHierarchy() && basket->VirtualBasketIndex() == k) shown = basket;
      }
      ASSERT_NE(shown, nullptr) << "gap: no basket shows virtual basket " << k << " in view [" << lo << ", " << hi << "]";
      const Vector3 at = shown->Object().LocalPosition();
      ASSERT_NEAR(shape_.horizontal ? at.x : at.y, centre, 0.01f) << "basket " << k << " out of place";
      for (int r = 0; r < list->ItemBasketRow(); ++r) {
        for (int c = 0; c < list->ItemBasketCol(); ++c) {
          SceneObject* item = shown->getItem(r, c);
          const int entry = k * perBasket + r * list->ItemBasketCol() + c;
          if (entry < count) {
            ASSERT_TRUE(item->ActiveInHierarchy()) << "entry " << entry << " hidden";
            ASSERT_EQ(item->GetComponent<ShownEntry>()->value, *list->getListItem(entry)) << "entry " << entry;
          } else {
            ASSERT_FALSE(item->ActiveSelf()) << "item past the end shown, slot " << entry;
          }
        }
      }
    }
  }

  // Frames with the check after each.
  void CheckedFrames(int n, const std::string& where) {
    for (int i = 0; i < n; ++i) {
      Frame();
      ExpectShowsItsEntries(where);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // A point in the view, `along` units from its centre on the list's axis.
  Vector2 InView(float along) const { return shape_.horizontal ? Vector2{along, 0.f} : Vector2{0.f, along}; }

  // A finger pressed, moved `step` units a frame for `frames` frames and
  // released, with the check at every frame. Positive steps scroll towards
  // the end (finger up for a vertical list, left for a horizontal one).
  void Swipe(float step, int frames, const std::string& where) {
    const float start = -step * static_cast<float>(frames) * 0.5f;
    const float sign = shape_.horizontal ? -1.f : 1.f;
    Down(0, InView(sign * start));
    CheckedFrames(1, where);
    for (int i = 1; i <= frames; ++i) {
      Move(0, InView(sign * (start + step * static_cast<float>(i))));
      CheckedFrames(1, where);
      if (::testing::Test::HasFatalFailure()) return;
    }
    Up(0, InView(sign * (start + step * static_cast<float>(frames))));
    CheckedFrames(1, where);
  }

  bool AtRest() {
    auto* spring = listObject->GetComponent<UI::SpringPanel>();
    return view->CurrentMomentum() == Vector3{} && !(spring && spring->Enabled()) && !view->IsPressed();
  }

  // Checked frames until the list stops (momentum spent, spring done).
  void SettleChecked(const std::string& where, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !AtRest(); ++i) {
      CheckedFrames(1, where);
      if (::testing::Test::HasFatalFailure()) return;
    }
    auto* spring = listObject->GetComponent<UI::SpringPanel>();
    ASSERT_TRUE(AtRest()) << where << ": the list did not come to rest: momentum " << view->CurrentMomentum().y << ","
                          << view->CurrentMomentum().x << " spring " << (spring && spring->Enabled()) << " pressed "
                          << view->IsPressed() << " pos " << list->getScrollPos() << " restrict " << view->RestrictWithinPanel();
  }

  // Handles of every object under the container: the pool.
  std::vector<Engine::ObjectHandle> PoolObjects() {
    std::vector<Engine::ObjectHandle> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
      out.push_back(o.GetHandle());
      for (SceneObject* child : o.Children()) walk(*child);
    };
    walk(Container().Object());
    return out;
  }

  ListShape shape_{};
  SceneObject* listObject = nullptr;
  UI::UIPanel* panel = nullptr;
  UI::UIScrollView* view = nullptr;
  List* list = nullptr;
  UI::UIScrollBar* bar = nullptr;
  UI::UIWidget* foreground = nullptr;
};

}  // namespace ListTest
