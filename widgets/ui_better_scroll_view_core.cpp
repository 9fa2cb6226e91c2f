// Pool sizing, list geometry, scroll setters, the once-a-frame relayout and
// the scroll bar of the virtual scroll view.
#include "widgets/ui_better_scroll_view_core.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "ui/tween_alpha.h"
#include "ui/ui_panel.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_bar.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_widget.h"
#include "widgets/ui_basket.h"
#include "widgets/ui_basket_container.h"

namespace Widgets {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {
// A raw position within this of a target counts as on it: the setters
// truncate the clip centre, so a fractional centre never lands exactly.
constexpr float kOnPosition = 0.5f;
}  // namespace

// Row and column counts are raised to at least 1, because their product divides the entry count in
// VirtualBasketCount. Item sizes are taken as given; a size of zero along the scroll axis is
// caught later, in _create.
UIBetterScrollViewCore::UIBetterScrollViewCore(UIBetterScrollViewDef def)
    : m_prefabListItem(std::move(def.prefabListItem)),
      m_nItemBasketRow(std::max(def.itemBasketRow, 1)),
      m_nItemBasketCol(std::max(def.itemBasketCol, 1)),
      m_nListItemWidth(def.listItemWidth),
      m_nListItemHeight(def.listItemHeight) {
  SetScrollBar(def.scrollBar);
}

void UIBetterScrollViewCore::SetScrollBar(UI::UIProgressBar* bar) {
  m_ScrollBar = bar ? Engine::MakeHandle(*bar) : Engine::Handle<UI::UIProgressBar>{};
}

// Looked up on first use and kept as a handle, so the getter can stay const and still fill its
// cache. The result is null when this object has no scroll view, and callers test for that.
UI::UIScrollView* UIBetterScrollViewCore::ScrollView() const {
  if (!m_uiScrollView) {
    if (auto* view = Object().GetComponent<UI::UIScrollView>()) m_uiScrollView = Engine::MakeHandle(*view);
  }
  return m_uiScrollView.Get();
}

UI::UIPanel* UIBetterScrollViewCore::PanelScroll() const {
  if (!m_panelScroll) {
    if (auto* panel = Object().GetComponent<UI::UIPanel>()) m_panelScroll = Engine::MakeHandle(*panel);
  }
  return m_panelScroll.Get();
}

// Makes the container the first time it is needed and returns the same one while its handle is
// live. Code that must not create it, such as Update or OnMove, reads m_uiBasketContainer directly
// instead.
UIBasketContainer& UIBetterScrollViewCore::uiBasketContainer() {
  if (UIBasketContainer* existing = m_uiBasketContainer.Get()) return *existing;
  SceneObject& object = Object().AddChild({.name = "BasketContainer"});
  auto& container = object.AddComponent<UIBasketContainer>();
  container.cullContent = false;
  // Called while the list scrolls: a bare `this` keeps the call free of
  // allocation; OnDestroy takes it back.
  container.onRefreshBasket = [this](SceneObject& basket, int index) { onRefreshBasket(basket, index); };
  m_uiBasketContainer = Engine::MakeHandle(container);
  return container;
}

// Changes the numbers but not baskets that exist already. They keep the grid they were built with,
// so call this before _create builds the pool.
void UIBetterScrollViewCore::setItemBasketSize(int nRow, int nCol) {
  m_nItemBasketRow = std::max(nRow, 1);
  m_nItemBasketCol = std::max(nCol, 1);
}

// With a pool already in place, _create keeps those baskets and the old template's items in them.
// Call ClearSettings first to have the pool rebuilt from the new template.
void UIBetterScrollViewCore::create(const Engine::Template& prefabListItem, int nItemWidth, int nItemHeight) {
  m_prefabListItem = prefabListItem;
  m_nListItemWidth = nItemWidth;
  m_nListItemHeight = nItemHeight;
  _create();
}

void UIBetterScrollViewCore::ClearSettings() {
  m_prefabListItem.reset();
  // Zero is the mark by which _create knows to replace the pool. The old baskets stay in the scene
  // until that call.
  m_nMaxBasketCount = 0;
  m_nItemBasketRow = 1;
  m_nItemBasketCol = 1;
  m_nListItemWidth = 0;
  m_nListItemHeight = 0;
}

// Last in child order, which is creation order and not scroll order: recycling moves baskets by
// position and leaves the child list alone.
UIBasket* UIBetterScrollViewCore::getLastBasket() {
  UIBasketContainer* container = m_uiBasketContainer.Get();
  if (!container || container->Object().Children().empty()) return nullptr;
  return container->Object().Children().back()->GetComponent<UIBasket>();
}

// ---- geometry ---------------------------------------------------------------

bool UIBetterScrollViewCore::IsVertical() const {
  const UI::UIScrollView* view = ScrollView();
  return view && view->Movement() == UI::UIMovement::Vertical;
}

bool UIBetterScrollViewCore::IsHorizontal() const {
  const UI::UIScrollView* view = ScrollView();
  return view && view->Movement() == UI::UIMovement::Horizontal;
}

int UIBetterScrollViewCore::VirtualBasketCount() const {
  const int perBasket = m_nItemBasketRow * m_nItemBasketCol;
  // Rounds up, so a partly filled basket counts: 10 entries at 4 per basket give (10 + 3) / 4 = 3,
  // and no entries give 3 / 4 = 0.
  return (getListItemCount() + perBasket - 1) / perBasket;
}

// The raw position is the clip centre along the scroll axis in the list's own space. Going down a
// vertical list lowers it; going along a horizontal one raises it. Without a known axis the y
// value is used.
float UIBetterScrollViewCore::getScrollRowPos() const {
  const UI::UIPanel* panel = PanelScroll();
  if (!panel) return 0.f;
  const Vector2 center = panel->BaseClipCenter(), offset = panel->ClipOffset();
  return IsHorizontal() ? offset.x + center.x : offset.y + center.y;
}

int UIBetterScrollViewCore::ScrollRectWidth() const {
  const UI::UIPanel* panel = PanelScroll();
  return panel ? static_cast<int>(panel->BaseClipSize().x) : 0;
}

int UIBetterScrollViewCore::ScrollRectHeight() const {
  const UI::UIPanel* panel = PanelScroll();
  return panel ? static_cast<int>(panel->BaseClipSize().y) : 0;
}

// The raw position that puts the first basket's leading edge on the
// view's leading edge.
int UIBetterScrollViewCore::ScrollTopRawPos() const {
  // Basket 0 is centred on the origin, so half a basket enters the sum. With baskets of 100 and a
  // view of 500, the horizontal start is (500 - 100) / 2 = 200 and the vertical one (100 - 500) /
  // 2 = -200.
  if (IsHorizontal()) return (ScrollRectWidth() - BasketWidth()) / 2;
  return (BasketHeight() - ScrollRectHeight()) / 2;
}

// The raw position that puts the last basket's trailing edge on the view's
// trailing edge.
int UIBetterScrollViewCore::ScrollBottomRawPos() const {
  // With baskets of 100, a view of 500 and content of 1000, this gives 1000 - 300 = 700. The last
  // basket is centred at 900 and ends at 950, which is also 700 plus half the view.
  if (IsHorizontal()) return getTotalContentSizeX() - (BasketWidth() + ScrollRectWidth()) / 2;
  const UI::UIPanel* panel = PanelScroll();
  const float ch = panel ? panel->BaseClipSize().y : 0.f;
  // Halved as a float and truncated once at the end. The same sizes give 300 - 1000 = -700; a view
  // of 501 gives -699.5, which becomes -699.
  return static_cast<int>((ch + static_cast<float>(BasketHeight())) * 0.5f -
                          static_cast<float>(getTotalContentSizeY()));
}

int UIBetterScrollViewCore::ScrollBottomPos() const {
  // The subtraction is swapped per axis so that the result grows towards the end on both. With a
  // start of -200 and an end of -700 it is 500, the content length less the view.
  return IsHorizontal() ? ScrollBottomRawPos() - ScrollTopRawPos() : ScrollTopRawPos() - ScrollBottomRawPos();
}

// Distance scrolled from the start: 0 at the start, ScrollBottomPos at the end, negative when
// pulled past the start. The same sign rule holds on both axes, so callers need not know the
// direction.
float UIBetterScrollViewCore::getScrollPos() const {
  const float top = static_cast<float>(ScrollTopRawPos());
  return IsHorizontal() ? getScrollRowPos() - top : top - getScrollRowPos();
}

bool UIBetterScrollViewCore::isEnableScroll() const {
  const UI::UIPanel* panel = PanelScroll();
  if (!panel) return false;
  // Strictly less: content that exactly fills the view does not scroll.
  if (IsVertical()) return panel->BaseClipSize().y < static_cast<float>(getTotalContentSizeY());
  if (IsHorizontal()) return panel->BaseClipSize().x < static_cast<float>(getTotalContentSizeX());
  return false;
}

float UIBetterScrollViewCore::getScrollBarThumbSize() const {
  const UI::UIPanel* panel = PanelScroll();
  if (!panel) return 0.f;
  const int total = IsHorizontal() ? getTotalContentSizeX() : getTotalContentSizeY();
  if (total <= 0) return 1.f;  // nothing to scroll: the thumb fills the bar
  const float view = IsHorizontal() ? panel->BaseClipSize().x : panel->BaseClipSize().y;
  // The share of the content that the view shows: 500 of 1000 gives 0.5. Content shorter than the
  // view gives more than 1.
  return view / static_cast<float>(total);
}

// ---- lifecycle --------------------------------------------------------------

int UIBetterScrollViewCore::nOriginalPos() {
  // Recorded once, since the setters compute the object's position from it. Reading the current
  // position each time instead would add up the truncated fractions.
  if (!m_bRecordOriginalPos) {
    // With the clip offset added, a panel that starts scrolled keeps its
    // content where it is; at rest the offset is zero.
    const Vector3 local = Object().LocalPosition();
    const UI::UIPanel* panel = PanelScroll();
    const Vector2 offset = panel ? panel->ClipOffset() : Vector2{};
    m_nOriginalPos = IsVertical() ? static_cast<int>(local.y + offset.y) : static_cast<int>(local.x + offset.x);
    m_bRecordOriginalPos = true;
  }
  return m_nOriginalPos;
}

void UIBetterScrollViewCore::Awake() {
  // Recorded before scrolling moves the object. Without a scroll view the axis is unknown, so the
  // recording waits for the first setter that needs it.
  if (ScrollView()) nOriginalPos();
}

void UIBetterScrollViewCore::Start() {
  _create();
  setScrollDirty();
}

void UIBetterScrollViewCore::OnDestroy() {
  // Both callbacks hold a bare pointer to this list, and the container and panel may outlive it.
  // The panel's hook is cleared only if _create set one here, so another owner's handler is left
  // alone.
  if (UIBasketContainer* container = m_uiBasketContainer.Get()) container->onRefreshBasket = nullptr;
  if (UI::UIPanel* panel = PanelScroll(); panel && hookedPanel_) panel->SetOnClipMove(nullptr);
}

// Can be called again: the pool is built only while m_nMaxBasketCount is 0, while the item size
// and the clip hook are set afresh. False means it stopped before touching the pool, for want of a
// template, view, panel, axis or size.
bool UIBetterScrollViewCore::_create() {
  if (!m_prefabListItem) {
    Engine::Log::Error(kNoPrefabLog);
    return false;
  }
  const UI::UIScrollView* view = ScrollView();
  const UI::UIPanel* panel = PanelScroll();
  if (!view || !panel) return false;
  int itemSize = 0;
  int length = 0;
  if (IsVertical()) {
    itemSize = m_nListItemHeight * m_nItemBasketRow;
    length = static_cast<int>(panel->BaseClipSize().y);
  } else if (IsHorizontal()) {
    itemSize = m_nItemBasketCol * m_nListItemWidth;
    length = static_cast<int>(panel->BaseClipSize().x);
  } else {
    return false;
  }
  if (itemSize <= 0) return false;  // no size: no pool to divide the view into
  UIBasketContainer& container = uiBasketContainer();
  container.itemSize = itemSize;
  // One pool per list. A list cleared of its settings and created again
  // replaces its old pool rather than adding to it.
  if (m_nMaxBasketCount == 0) {
    for (SceneObject* old : container.Object().Children()) {
      // A child being destroyed may still be listed for a while. The container skips such children
      // when it next collects its baskets.
      old->SetActive(false);
      old->Destroy();
    }
    // A view of 550 over baskets of 100 can touch 7 at once, with one cut off at either end. 550 /
    // 100 + 3 = 8 covers those and leaves one spare to recycle.
    m_nMaxBasketCount = length / itemSize + 3;
    for (int i = 0; i < m_nMaxBasketCount; ++i) createListITemBasket();
  }
  // Caches the clipped panel and the axis, which WrapContent needs once the hook below is in
  // place.
  container.init();
  if (UI::UIPanel* clipped = PanelScroll()) {
    clipped->SetOnClipMove([this](UI::UIPanel& moved) { OnMove(moved); });
    hookedPanel_ = true;
  }
  return true;
}

void UIBetterScrollViewCore::createListITemBasket() {
  SceneObject& basketObject = uiBasketContainer().Object().AddChild({.name = "ListItemBasket"});
  basketObject.AddComponent<UI::UIWidget>(
      UI::UIWidgetDef{.width = BasketWidth(), .height = BasketHeight(), .depth = -99});
  auto& basket = basketObject.AddComponent<UIBasket>();
  // Must be added before initBasket, which builds the items and reports them as it goes; a
  // callback added later would hear of none. It holds a handle, since the basket may outlive the
  // list.
  basket.m_onCreateItem.Add([self = Engine::MakeHandle(*this)](SceneObject& item) {
    if (UIBetterScrollViewCore* list = self.Get()) list->onCreateItem(item);
  });
  basket.initBasket(m_nItemBasketRow, m_nItemBasketCol, m_nListItemWidth, m_nListItemHeight, *m_prefabListItem);
}

// Entries fill the grid row by row. With 2 rows of 3 and 10 entries, basket 1 starts at 6 and
// shows 6 to 9. The index then stays at 10, because n grows only when an item is shown, so the
// last two items are hidden.
void UIBetterScrollViewCore::onRefreshBasket(SceneObject& basketObject, int nBasketIndex) {
  const UIBasket* basket = basketObject.GetComponent<UIBasket>();
  if (!basket) return;
  const int perBasket = m_nItemBasketRow * m_nItemBasketCol;
  const int count = getListItemCount();
  int n = 0;
  for (int r = 0; r < m_nItemBasketRow; ++r) {
    for (int c = 0; c < m_nItemBasketCol; ++c) {
      SceneObject* item = basket->getItem(r, c);
      if (!item) continue;
      const int index = nBasketIndex * perBasket + n;
      if (index >= 0 && index < count) {
        // Activated before the refresh, so the derived list works on an active item and has the
        // last word on its state.
        item->SetActive(true);
        RefreshItemAt(*item, index);
        ++n;
      } else {
        item->SetActive(false);
      }
    }
  }
}

void UIBetterScrollViewCore::Update() {
  if (!m_bScrollDirty) return;
  // Cleared before the work, because the scroll checks below may move the view and ask for another
  // relayout. Clearing it afterwards would lose that request. Several changes within a frame share
  // one pass.
  m_bScrollDirty = false;
  if (!ScrollView() || (!IsVertical() && !IsHorizontal()) || !m_uiBasketContainer) return;
  ++relayoutCount_;
  UIBasketContainer& container = *m_uiBasketContainer.Get();
  // The order matters: the index range comes first, then the view is brought back into range, and
  // only then does ResetPosition place the baskets, since it reads both the range and the view's
  // position.
  container.setMinMax(0, VirtualBasketCount());
  checkIfEnableScroll();
  checkIfInScrollZone();
  container.ResetPosition();
  container.onOffAllBaskets();
  // Stored before UpdateScrollBar, which subtracts the overscroll from it. Later moves reuse it
  // without measuring the content again.
  m_fNormalScrollThumbSize = getScrollBarThumbSize();
  UpdateScrollBar();
  StartRoutine(RedrawRoutine());
}

// A tiny change of depth makes the toolkit draw the pooled items anew.
Engine::Routine UIBetterScrollViewCore::RedrawRoutine() {
  co_await Engine::NextFrame{};
  // Looked up again after the wait, as the container may be gone by then. x and y stay 0 because
  // the geometry expects basket 0 at the list's origin.
  if (UIBasketContainer* container = m_uiBasketContainer.Get()) {
    container->Object().SetLocalPosition({0.f, 0.f, 0.1f * Engine::Random::Value()});
  }
}

void UIBetterScrollViewCore::checkIfEnableScroll() {
  const bool enabled = isEnableScroll();
  enableScroll(enabled);
  // A list too short to scroll shows from its start, whichever side it was
  // left on.
  if (!enabled && std::fabs(getScrollRowPos() - static_cast<float>(ScrollTopRawPos())) > kOnPosition) {
    setScrollToTop();
  }
}

// Catches a list left past its end when entries were removed. With a view of 500 and baskets of
// 100, shrinking the content from 1000 to 800 moves the end from -700 to -500, so a view at -700
// is brought back to -500.
void UIBetterScrollViewCore::checkIfInScrollZone() {
  if (!isEnableScroll()) return;
  const float raw = getScrollRowPos();
  const float bottom = static_cast<float>(ScrollBottomRawPos());
  const bool beyond = IsHorizontal() ? raw > bottom + kOnPosition : raw < bottom - kOnPosition;
  if (beyond) setScrollToBottom();
}

void UIBetterScrollViewCore::enableScroll(bool bEnable) {
  if (UI::UIScrollView* view = ScrollView()) view->SetEnabled(bEnable);
  UI::UIProgressBar* bar = m_ScrollBar.Get();
  if (!bar) return;
  const float target = bEnable ? 1.f : 0.f;
  SceneObject& group = bar->Object();
  // Already there, or on the way: a relayout does not restart the fade.
  if (const UI::TweenAlpha* tween = group.GetComponent<UI::TweenAlpha>()) {
    // A running fade is judged by where it is heading, a finished one by the alpha it reached.
    if (tween->IsPlaying() ? tween->To() == target : tween->CurrentAlpha() == target) return;
  } else if (const UI::UIWidget* widget = group.GetComponentInChildren<UI::UIWidget>(true)) {
    if (widget->Alpha() == target) return;
  }
  UI::TweenAlpha::Begin(group, kScrollBarFadeSeconds, target);
}

// ---- moving the view ----------------------------------------------------------

void UIBetterScrollViewCore::setScrollToTop() {
  if (PanelScroll()) {
    if (IsVertical()) SetScrollY(ScrollTopRawPos());
    if (IsHorizontal()) SetScrollX(ScrollTopRawPos());
  }
  setScrollDirty();
}

void UIBetterScrollViewCore::setScrollToBottom() {
  if (PanelScroll() && isEnableScroll()) {
    if (IsVertical()) SetScrollY(ScrollBottomRawPos());
    if (IsHorizontal()) SetScrollX(ScrollBottomRawPos());
  }
  setScrollDirty();
}

// nPosY is the distance from the start, as in getScrollPos. With a start of -200 and an end of
// -700, 300 gives -500, while 900 gives -1100 and is held at -700. A list that cannot scroll
// ignores the call.
void UIBetterScrollViewCore::SetScrollPosY(int nPosY) {
  if (!isEnableScroll()) return;
  int raw = ScrollTopRawPos() - nPosY;
  if (raw > ScrollTopRawPos()) raw = ScrollTopRawPos();
  if (raw < ScrollBottomRawPos()) raw = ScrollBottomRawPos();
  SetScrollY(raw);
  setScrollDirty();
}

void UIBetterScrollViewCore::SetScrollPosX(int nPosX) {
  if (!isEnableScroll()) return;
  // Added here, where the vertical setter subtracts, so the clamps swap too: with a range of 200
  // to 700, 300 gives 500 and -50 is held at 200.
  int raw = ScrollTopRawPos() + nPosX;
  if (raw < ScrollTopRawPos()) raw = ScrollTopRawPos();
  if (raw > ScrollBottomRawPos()) raw = ScrollBottomRawPos();
  SetScrollX(raw);
  setScrollDirty();
}

// The object moves one way and the clip offset the other, so the raw
// position becomes the value asked for. The position goes first: the clip
// move tells the list, which must then see the final state.
void UIBetterScrollViewCore::SetScrollY(int nOffsetY) {
  UI::UIPanel* panel = PanelScroll();
  if (!panel) return;
  if (UI::UIScrollView* view = ScrollView()) {
    // The spring is stopped and the view reset before the position is read below, so what is
    // written rests on the state they leave.
    view->DisableSpring();
    view->ResetPosition();
  }
  const int cy = static_cast<int>(panel->BaseClipCenter().y);
  const Vector3 local = Object().LocalPosition();
  // With an original position of 0, cy of -20 and a target of -500, the object goes to 480 and the
  // clip offset to -480, so the clip centre is -480 - 20 = -500. Position plus offset equals the
  // original position again, which is the relation nOriginalPos records.
  Object().SetLocalPosition({local.x, static_cast<float>(nOriginalPos() + cy - nOffsetY), 0.f});
  panel->SetClipOffset({panel->ClipOffset().x, static_cast<float>(nOffsetY - cy)});
}

void UIBetterScrollViewCore::SetScrollX(int nOffsetX) {
  UI::UIPanel* panel = PanelScroll();
  if (!panel) return;
  if (UI::UIScrollView* view = ScrollView()) {
    view->DisableSpring();
    view->ResetPosition();
  }
  const int cx = static_cast<int>(panel->BaseClipCenter().x);
  const Vector3 local = Object().LocalPosition();
  // Same balance as in SetScrollY, on x; the y of both the object and the clip offset is carried
  // over.
  Object().SetLocalPosition({static_cast<float>(nOriginalPos() + cx - nOffsetX), local.y, 0.f});
  panel->SetClipOffset({static_cast<float>(nOffsetX - cx), panel->ClipOffset().y});
}

// Runs on each clip move, from a drag or from the setters. The bar is updated even when the
// container has no need to wrap.
void UIBetterScrollViewCore::OnMove(UI::UIPanel&) {
  if (UIBasketContainer* container = m_uiBasketContainer.Get()) container->WrapContent();
  UpdateScrollBar();
}

// ---- scroll bar ---------------------------------------------------------------

// The bar's value (0 at the top, 1 at the bottom) and how far the list is
// pulled past an end (0 within it).
float UIBetterScrollViewCore::updateScrollPosRatioY() {
  const UI::UIPanel* panel = PanelScroll();
  if (!panel) return 0.f;
  const int ch = static_cast<int>(panel->BaseClipSize().y);
  const int cy = static_cast<int>(panel->BaseClipCenter().y);
  // The base centre is taken off so that both ends compare directly with the clip offset. With
  // baskets of 100, a view of 500, content of 1000 and a centre of 0, top is -200 and bottom -700.
  const float top = static_cast<float>((BasketHeight() - ch) / 2 - cy);
  const float bottom = static_cast<float>((BasketHeight() + ch) / 2 - getTotalContentSizeY() - cy);
  const float oy = panel->ClipOffset().y;
  // With those ends an offset of -450 gives -250 / -500 = 0.5. The ends coincide when the content
  // just fills the view, and the test then avoids a division by zero.
  if (UI::UIProgressBar* bar = m_ScrollBar.Get(); bar && bottom != top) bar->SetValue((oy - top) / (bottom - top));
  if (oy > top) return oy - top;
  if (oy < bottom) return oy - bottom;
  return 0.f;
}

float UIBetterScrollViewCore::updateScrollPosRatioX() {
  const UI::UIPanel* panel = PanelScroll();
  if (!panel) return 0.f;
  const int cw = static_cast<int>(panel->BaseClipSize().x);
  const int cx = static_cast<int>(panel->BaseClipCenter().x);
  const float left = static_cast<float>((cw - BasketWidth()) / 2 - cx);
  const float right = static_cast<float>(getTotalContentSizeX() - (BasketWidth() + cw) / 2 - cx);
  const float ox = panel->ClipOffset().x;
  if (UI::UIProgressBar* bar = m_ScrollBar.Get(); bar && right != left) bar->SetValue((ox - left) / (right - left));
  // Positive past the end and negative past the start, the reverse of the vertical version.
  // UpdateScrollBar uses only the size of the value, so the sign makes no difference there.
  if (ox > right) return ox - right;
  if (ox < left) return ox - left;
  return 0.f;
}

void UIBetterScrollViewCore::UpdateScrollBar() {
  UI::UIProgressBar* bar = m_ScrollBar.Get();
  if (!bar) return;
  // Computed before the type test because the call also sets the bar's value, which a plain
  // progress bar needs too. The thumb size below applies to a UIScrollBar alone.
  const float over = IsVertical() ? updateScrollPosRatioY() : updateScrollPosRatioX();
  auto* scrollBar = dynamic_cast<UI::UIScrollBar*>(bar);
  if (!scrollBar) return;
  const UI::UIWidget* fg = scrollBar->Foreground();
  if (!fg) return;
  float length = static_cast<float>(fg->Height());
  if (!IsVertical()) {
    // A bar turned by 90 degrees has its length along its height. The angle is first brought into
    // 0 to 360, so -270 counts as 90, and one degree of error is allowed.
    float rotation = std::fmod(scrollBar->Object().LocalRotation(), 360.f);
    if (rotation < 0.f) rotation += 360.f;
    length = std::fabs(rotation - 90.f) <= 1.f ? static_cast<float>(fg->Height()) : static_cast<float>(fg->Width());
  }
  // The thumb shrinks by the overscroll as a share of the bar: 40 units past an end on a bar of
  // 400 take 0.1 off, so 0.5 becomes 0.4. A bar of zero length takes nothing off.
  const float pulled = length > 0.f ? std::fabs(over) / length : 0.f;
  scrollBar->SetBarSize(m_fNormalScrollThumbSize - pulled);
}

}  // namespace Widgets
