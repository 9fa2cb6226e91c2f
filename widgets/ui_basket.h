// One pooled row of a virtual list: a grid of rows × columns items built
// from one template, which always move together and show consecutive
// entries of the virtual basket they stand for.
#pragma once

#include <vector>

#include "engine/object_template.h"
#include "engine/scene_object.h"
#include "ui/callback_list.h"

namespace Widgets {

class UIBasket : public Engine::Component {
 public:
  // Told once for each item right after it is built.
  using OnCreateItem = UI::CallbackList<Engine::SceneObject&>;

  int VirtualBasketIndex() const { return virtualBasketIndex_; }
  void SetVirtualBasketIndex(int index) { virtualBasketIndex_ = index; }
  int MaxItemCount() const { return m_nItemBasketRow * m_nItemBasketCol; }

  // Builds the items, centred on the basket with the first row on top
  // (each built inactive), a collider over the whole grid and the drag
  // forwarder, so a drag that starts on a basket or its items scrolls the
  // list. Meant to run once, right after the basket is made.
  void initBasket(int nRow, int nCol, int nItemWIdth, int nItemHeight, const Engine::Template& prefabObject);

  // The item at that row and column, or null when there is none.
  Engine::SceneObject* getItem(int nRowIndex, int nColIndex) const;

  int ItemBasketRow() const { return m_nItemBasketRow; }
  int ItemBasketCol() const { return m_nItemBasketCol; }
  int ItemWidth() const { return m_nItemWIdth; }
  int ItemHeight() const { return m_nItemHeight; }
  const std::vector<Engine::ObjectHandle>& Items() const { return m_lstItem; }

  OnCreateItem m_onCreateItem;

 private:
  int virtualBasketIndex_ = 0;
  int m_nItemBasketRow = 0;
  int m_nItemBasketCol = 0;
  int m_nItemWIdth = 0;
  int m_nItemHeight = 0;
  std::vector<Engine::ObjectHandle> m_lstItem;
};

}  // namespace Widgets
