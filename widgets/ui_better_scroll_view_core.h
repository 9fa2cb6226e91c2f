// The part of the virtual scroll view that does not depend on the entry
// type: sizing the basket pool from the view, the list geometry in scroll
// units, the scroll setters, the relayout once a frame and the scroll bar.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object_template.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace UI {
class UIPanel;
class UIProgressBar;
class UIScrollView;
}  // namespace UI

namespace Widgets {

class UIBasket;
class UIBasketContainer;

// The settings of a list's object in the scene.
struct UIBetterScrollViewDef {
  std::optional<Engine::Template> prefabListItem{};
  int itemBasketRow = 1;
  int itemBasketCol = 1;
  int listItemWidth = 100;
  int listItemHeight = 100;
  // Optional; a scroll bar (not only a progress bar) also shows a thumb.
  // Build it on a bare group object so that its fade reaches every widget.
  UI::UIProgressBar* scrollBar = nullptr;
};

class UIBetterScrollViewCore : public Engine::Component {
 public:
  static constexpr const char* kNoPrefabLog = "no prefab is assigned at UibetterScrollView";
  static constexpr float kScrollBarFadeSeconds = 0.6f;

  explicit UIBetterScrollViewCore(UIBetterScrollViewDef def = {});

  virtual UIBasketContainer& uiBasketContainer();

  // Data count as the geometry sees it.
  virtual int getListItemCount() const = 0;

  void setScrollDirty() { m_bScrollDirty = true; }
  void refreshItems() { m_bScrollDirty = true; }
  bool IsScrollDirty() const { return m_bScrollDirty; }
  // Takes effect for baskets created afterwards. Below 1 counts as 1.
  void setItemBasketSize(int nRow, int nCol);
  void create(const Engine::Template& prefabListItem, int nItemWidth, int nItemHeight);
  UIBasket* getLastBasket();

  void setScrollToTop();
  void setScrollToLeft() { setScrollToTop(); }
  void setScrollToBottom();
  void setScrollToRight() { setScrollToBottom(); }
  void SetScrollPosY(int nPosY);
  void SetScrollPosX(int nPosX);
  float getScrollPos() const;
  bool isEnableScroll() const;

  // Geometry (see the header comment of each in the source).
  bool IsVertical() const;
  bool IsHorizontal() const;
  int BasketWidth() const { return m_nItemBasketCol * m_nListItemWidth; }
  int BasketHeight() const { return m_nListItemHeight * m_nItemBasketRow; }
  int VirtualBasketCount() const;
  virtual int getTotalContentSizeX() const { return BasketWidth() * VirtualBasketCount(); }
  virtual int getTotalContentSizeY() const { return BasketHeight() * VirtualBasketCount(); }
  float getScrollRowPos() const;
  int ScrollTopRawPos() const;
  int ScrollBottomRawPos() const;
  int ScrollTopPos() const { return 0; }
  int ScrollBottomPos() const;
  int ScrollRectWidth() const;
  int ScrollRectHeight() const;
  float getScrollBarThumbSize() const;
  float NormalScrollThumbSize() const { return m_fNormalScrollThumbSize; }

  int MaxBasketCount() const { return m_nMaxBasketCount; }
  int ItemBasketRow() const { return m_nItemBasketRow; }
  int ItemBasketCol() const { return m_nItemBasketCol; }
  int ListItemWidth() const { return m_nListItemWidth; }
  int ListItemHeight() const { return m_nListItemHeight; }
  UI::UIProgressBar* ScrollBar() const { return m_ScrollBar.Get(); }
  void SetScrollBar(UI::UIProgressBar* bar);
  UI::UIScrollView* ScrollView() const;
  UI::UIPanel* PanelScroll() const;
  // How many relayouts ran since start: a list changed many times in one
  // frame shows one more.
  int RelayoutCount() const { return relayoutCount_; }

  // Each time the panel's clip region moves.
  virtual void OnMove(UI::UIPanel& panel);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Shows the entry at `index` in `item`, which is active by then.
  virtual void RefreshItemAt(Engine::SceneObject& item, int index) = 0;
  virtual void onCreateItem(Engine::SceneObject& /*item*/) {}
  void ClearSettings();

  bool _create();
  void createListITemBasket();
  void onRefreshBasket(Engine::SceneObject& basket, int nBasketIndex);
  void checkIfEnableScroll();
  void checkIfInScrollZone();
  void enableScroll(bool bEnable);
  void SetScrollY(int nOffsetY);
  void SetScrollX(int nOffsetX);
  float updateScrollPosRatioY();
  float updateScrollPosRatioX();
  void UpdateScrollBar();
  int nOriginalPos();
  Engine::Routine RedrawRoutine();

  std::optional<Engine::Template> m_prefabListItem;
  int m_nItemBasketRow;
  int m_nItemBasketCol;
  int m_nListItemWidth;
  int m_nListItemHeight;
  Engine::Handle<UI::UIProgressBar> m_ScrollBar{};
  Engine::Handle<UIBasketContainer> m_uiBasketContainer{};
  mutable Engine::Handle<UI::UIScrollView> m_uiScrollView{};
  mutable Engine::Handle<UI::UIPanel> m_panelScroll{};
  int m_nMaxBasketCount = 0;
  int m_nOriginalPos = 0;
  bool m_bRecordOriginalPos = false;
  float m_fNormalScrollThumbSize = 0.f;
  bool m_bScrollDirty = false;
  int relayoutCount_ = 0;
  bool hookedPanel_ = false;
};

}  // namespace Widgets
