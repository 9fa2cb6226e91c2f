// The pool of baskets under a clipped, scrolled panel: lays the pool out
// for the scroll position and, as the panel moves, recycles the basket that
// left the view at one end to the other end with the next virtual index.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/vector.h"

namespace UI {
class UIPanel;
class UIScrollView;
}  // namespace UI

namespace Widgets {

class UIBasketContainer : public Engine::Component {
 public:
  // Told whenever a basket takes a virtual index. One listener: it runs
  // while the list scrolls, and a single function calls without copying.
  using OnRefreshBasket = std::function<void(Engine::SceneObject& basket, int nVirtualIndex)>;

  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  OnRefreshBasket onRefreshBasket;

  void init();
  bool CacheScrollView();
  void SortBasedOnScrollMovement();
  void SortAlphabetically();
  virtual void ResetChildPositions() {}
  virtual int getVirtualIndexWithPos(float fPos, bool bClampIndexRange) const;
  virtual Engine::Vector3 getPosWithVirtualIndex(int nVirtualIndex) const;
  virtual Engine::Vector3 getNextPos(int nCurVirtualIndex, int nNextVirtualIndex) const;
  // There is no scene editor to validate a setting in, so an upper bound
  // below the lower one is raised to it here.
  virtual void setMinMax(int min, int max);
  void ResetPosition();
  virtual void WrapContent();
  virtual void UpdateItem(Engine::SceneObject& item, int index);
  void onOffAllBaskets();

  // The baskets in scroll order (after the last sort), and what was cached.
  const std::vector<Engine::ObjectHandle>& Children() const { return mChildren; }
  bool IsHorizontal() const { return mHorizontal; }
  bool NoNeedWrap() const { return m_bNoNeedWrap; }
  UI::UIPanel* Panel() const { return mPanel.Get(); }
  UI::UIScrollView* ScrollView() const { return mScroll.Get(); }

 protected:
  void Start() override {}

 private:
  float AxisOf(const Engine::SceneObject& basket) const;
  void SortChildren();
  // One recycling pass; true when a basket moved.
  bool WrapOnce(float lo, float hi, bool& refused, bool& noneInside);

  Engine::SceneObject* mTrans = nullptr;
  Engine::Handle<UI::UIPanel> mPanel{};
  Engine::Handle<UI::UIScrollView> mScroll{};
  bool mHorizontal = false;
  std::vector<Engine::ObjectHandle> mChildren;
  bool m_bNoNeedWrap = false;
};

}  // namespace Widgets
