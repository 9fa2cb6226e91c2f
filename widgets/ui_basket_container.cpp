// Pool layout, recycling and the index-position mapping of the baskets.
#include "widgets/ui_basket_container.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_panel.h"
#include "ui/ui_scroll_view.h"
#include "widgets/ui_basket.h"

namespace Widgets {

using Engine::SceneObject;
using Engine::Vector3;

void UIBasketContainer::init() { CacheScrollView(); }

bool UIBasketContainer::CacheScrollView() {
  mTrans = &Object();
  mPanel.Reset();
  mScroll.Reset();
  for (SceneObject* o = &Object(); o != nullptr; o = o->Parent()) {
    UI::UIPanel* panel = o->GetComponent<UI::UIPanel>();
    if (panel && panel->IsClipped()) {
      mPanel = Engine::MakeHandle(*panel);
      break;
    }
  }
  UI::UIPanel* panel = mPanel.Get();
  UI::UIScrollView* scroll = panel ? panel->Object().GetComponent<UI::UIScrollView>() : nullptr;
  if (!scroll) return false;
  mScroll = Engine::MakeHandle(*scroll);
  switch (scroll->Movement()) {
    case UI::UIMovement::Horizontal: mHorizontal = true; return true;
    case UI::UIMovement::Vertical: mHorizontal = false; return true;
    default: return false;
  }
}

float UIBasketContainer::AxisOf(const SceneObject& basket) const {
  return mHorizontal ? basket.LocalPosition().x : basket.LocalPosition().y;
}

// The pool is small and nearly in order after each step: an insertion sort
// is stable, allocates nothing and runs in one pass over a sorted pool.
void UIBasketContainer::SortChildren() {
  auto before = [this](const Engine::ObjectHandle& a, const Engine::ObjectHandle& b) {
    const SceneObject* x = a.Get();
    const SceneObject* y = b.Get();
    if (!x || !y) return x != nullptr && y == nullptr;  // lost baskets last
    return mHorizontal ? AxisOf(*x) < AxisOf(*y) : AxisOf(*x) > AxisOf(*y);
  };
  for (std::size_t i = 1; i < mChildren.size(); ++i) {
    for (std::size_t j = i; j > 0 && before(mChildren[j], mChildren[j - 1]); --j) {
      std::swap(mChildren[j], mChildren[j - 1]);
    }
  }
}

void UIBasketContainer::SortBasedOnScrollMovement() {
  if (!CacheScrollView()) return;
  mChildren.clear();
  for (SceneObject* child : Object().Children()) {
    if (!child->IsDestroying()) mChildren.push_back(child->GetHandle());
  }
  SortChildren();
  ResetChildPositions();
}

void UIBasketContainer::SortAlphabetically() {
  if (!CacheScrollView()) return;
  mChildren.clear();
  for (SceneObject* child : Object().Children()) {
    if (!child->IsDestroying()) mChildren.push_back(child->GetHandle());
  }
  std::stable_sort(mChildren.begin(), mChildren.end(), [](const auto& a, const auto& b) {
    return a.Get()->Name() < b.Get()->Name();
  });
  ResetChildPositions();
}

int UIBasketContainer::getVirtualIndexWithPos(float fPos, bool bClampIndexRange) const {
  const float ratio = fPos / static_cast<float>(itemSize);
  // nearbyint under the default rounding mode: halves go to the even side.
  int index = static_cast<int>(std::nearbyint(ratio));
  if (!mHorizontal) index = -index;
  if (bClampIndexRange) {
    const int last = maxIndex - static_cast<int>(mChildren.size());
    if (index < 0) {
      index = 0;
    } else if (index > last) {
      index = last;
    }
  }
  return index;
}

Vector3 UIBasketContainer::getPosWithVirtualIndex(int nVirtualIndex) const {
  const float along = static_cast<float>(nVirtualIndex) * static_cast<float>(itemSize);
  return mHorizontal ? Vector3{along, 0.f, 0.f} : Vector3{0.f, -along, 0.f};
}

Vector3 UIBasketContainer::getNextPos(int, int nNextVirtualIndex) const {
  return getPosWithVirtualIndex(nNextVirtualIndex);
}

void UIBasketContainer::setMinMax(int min, int max) {
  minIndex = min;
  maxIndex = std::max(max, min);
}

void UIBasketContainer::ResetPosition() {
  m_bNoNeedWrap = false;
  SortBasedOnScrollMovement();
  UI::UIPanel* panel = mPanel.Get();
  if (!panel) return;
  const Vector3 topLeft = Object().InverseTransformPoint(panel->WorldCorners()[1]);
  const int start = getVirtualIndexWithPos(mHorizontal ? topLeft.x : topLeft.y, true);
  for (std::size_t i = 0; i < mChildren.size(); ++i) {
    SceneObject* basket = mChildren[i].Get();
    if (!basket) continue;
    const int index = start + static_cast<int>(i);
    if (index >= minIndex && index < maxIndex) {
      basket->SetActive(true);
      if (auto* b = basket->GetComponent<UIBasket>()) b->SetVirtualBasketIndex(index);
      basket->SetLocalPosition(getPosWithVirtualIndex(index));
      UpdateItem(*basket, index);
    } else {
      basket->SetActive(false);
      m_bNoNeedWrap = true;
    }
  }
}

bool UIBasketContainer::WrapOnce(float lo, float hi, bool& refused, bool& noneInside) {
  SortChildren();
  refused = false;
  noneInside = true;
  bool moved = false;
  const float extent = static_cast<float>(itemSize / 2);
  const std::size_t count = mChildren.size();
  const int n = static_cast<int>(count);
  for (std::size_t i = 0; i < count; ++i) {
    SceneObject* basket = mChildren[i].Get();
    if (!basket) continue;
    const float p = AxisOf(*basket);
    const bool beforeView = mHorizontal ? p < lo - extent : p > hi + extent;
    const bool afterView = mHorizontal ? p > hi + extent : p < lo - extent;
    if (!beforeView && !afterView) {
      noneInside = false;
      continue;
    }
    const int cur = getVirtualIndexWithPos(p, false);
    int target = 0;
    bool forward = false;
    // The leading basket goes past the end of the pool once the view has
    // left it behind, the trailing one before the start once the view has
    // gone back; a basket on the other side stays, so that a pool left far
    // behind by a jump walks towards the view instead of away.
    if (i == 0 && beforeView) {
      target = cur + n;
      forward = true;
    } else if (i + 1 == count && i != 0 && afterView) {
      target = cur - n;
    } else {
      continue;
    }
    if (target < 0 || target >= maxIndex) {
      refused = true;
      continue;
    }
    const Vector3 next = getNextPos(cur, target);
    // The pool is longer than the view by more than a basket, so a basket
    // sent to the far end can land outside there too; it would be sent
    // straight back on the next step, refilled each time. It waits until
    // its new place is needed.
    const float q = mHorizontal ? next.x : next.y;
    const bool landsBefore = mHorizontal ? q < lo - extent : q > hi + extent;
    const bool landsAfter = mHorizontal ? q > hi + extent : q < lo - extent;
    if (forward ? landsAfter : landsBefore) continue;
    basket->SetLocalPosition(next);
    if (auto* b = basket->GetComponent<UIBasket>()) b->SetVirtualBasketIndex(target);
    UpdateItem(*basket, target);
    moved = true;
  }
  return moved;
}

void UIBasketContainer::WrapContent() {
  if (m_bNoNeedWrap) return;
  UI::UIPanel* panel = mPanel.Get();
  UI::UIScrollView* scroll = mScroll.Get();
  bool refused = false;
  bool noneInside = true;
  if (panel) {
    const auto corners = panel->WorldCorners();
    const Vector3 bottomLeft = Object().InverseTransformPoint(corners[0]);
    const Vector3 topRight = Object().InverseTransformPoint(corners[2]);
    const float lo = mHorizontal ? bottomLeft.x : bottomLeft.y;
    const float hi = mHorizontal ? topRight.x : topRight.y;
    // A pass moves at most the first and the last basket; a fast fling can
    // carry the view past more than that in one step, so passes repeat
    // until the pool covers the view (or wrapping is refused at an end).
    const std::size_t maxPasses = mChildren.size() + 1;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
      if (!WrapOnce(lo, hi, refused, noneInside)) break;
    }
  }
  if (!scroll) return;
  const bool restrict = refused || noneInside;
  scroll->SetRestrictWithinPanel(restrict);
  if (restrict) scroll->InvalidateBounds();
}

void UIBasketContainer::UpdateItem(SceneObject& item, int index) {
  if (onRefreshBasket) onRefreshBasket(item, index);
}

void UIBasketContainer::onOffAllBaskets() {
  for (const auto& handle : mChildren) {
    SceneObject* basket = handle.Get();
    if (!basket || !basket->ActiveSelf()) continue;
    basket->SetActive(false);
    basket->SetActive(true);
  }
}

}  // namespace Widgets
