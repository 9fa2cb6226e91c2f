// The virtual scroll view for entries of type T: owns the entry list and
// shows it through the recycled basket pool; a concrete list says how one
// item shows one entry.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "widgets/ui_better_scroll_view_core.h"

namespace Widgets {

template <class T>
class UIBetterScrollView : public UIBetterScrollViewCore {
 public:
  using DataList = std::vector<T>;

  explicit UIBetterScrollView(UIBetterScrollViewDef def = {}) : UIBetterScrollViewCore(std::move(def)) {}

  virtual void addListItem(T data) {
    m_lstData->push_back(std::move(data));
    setScrollDirty();
  }
  // Out of range: one error line and no change.
  virtual void removeListItemAt(int n) {
    if (n < 0 || n >= getListItemCount()) {
      Engine::Log::Error("UIBetterScrollView: removeListItemAt() -> index out of range");
      return;
    }
    m_lstData->erase(m_lstData->begin() + n);
    setScrollDirty();
  }
  virtual void clearListItem() {
    m_lstData->clear();
    setScrollDirty();
  }
  virtual void clearScrollView() {
    clearListItem();
    setScrollToTop();
  }
  // At 0 to the count inclusive; else one error line and no change.
  virtual void insertListItem(int iInsertIndex, T data) {
    if (iInsertIndex < 0 || iInsertIndex > getListItemCount()) {
      Engine::Log::Error("UIBetterScrollView: insertListItem() -> index out of range");
      return;
    }
    m_lstData->insert(m_lstData->begin() + iInsertIndex, std::move(data));
    setScrollDirty();
  }

  // The list is shared, not copied: later changes by either side are the
  // same list's. Null stands for a new empty list.
  void setDataList(std::shared_ptr<DataList> lstData) {
    m_lstData = lstData ? std::move(lstData) : std::make_shared<DataList>();
    setScrollDirty();
  }
  const std::shared_ptr<DataList>& getDataList() const { return m_lstData; }
  // Null out of range.
  T* getListItem(int n) {
    return n >= 0 && n < getListItemCount() ? &(*m_lstData)[static_cast<std::size_t>(n)] : nullptr;
  }
  int getListItemCount() const override { return static_cast<int>(m_lstData->size()); }

  void reset() { m_lstData->clear(); }
  void clear() {
    m_lstData->clear();
    ClearSettings();
  }

  // Shows one entry in one item; the list derived from this one says how.
  virtual void onRefreshItem(Engine::SceneObject& /*item*/, T& /*data*/) {}

 protected:
  void RefreshItemAt(Engine::SceneObject& item, int index) override {
    onRefreshItem(item, (*m_lstData)[static_cast<std::size_t>(index)]);
  }

  std::shared_ptr<DataList> m_lstData = std::make_shared<DataList>();
};

}  // namespace Widgets
