// Building a basket's grid of items, and finding one by row and column.
#include "widgets/ui_basket.h"

#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_drag_scroll_view.h"

namespace Widgets {

void UIBasket::initBasket(int nRow, int nCol, int nItemWIdth, int nItemHeight, const Engine::Template& prefabObject) {
  m_nItemBasketRow = nRow;
  m_nItemBasketCol = nCol;
  m_nItemWIdth = nItemWIdth;
  m_nItemHeight = nItemHeight;
  const int w = nCol * nItemWIdth;
  const int h = nRow * nItemHeight;
  Engine::Scene& scene = GetScene();
  m_lstItem.reserve(m_lstItem.size() + static_cast<std::size_t>(nRow > 0 && nCol > 0 ? nRow * nCol : 0));
  for (int i = 0; i < nRow; ++i) {
    for (int j = 0; j < nCol; ++j) {
      Engine::SceneObject& item = scene.Instantiate(prefabObject, &Object());
      // Integer halves, each truncated, so odd sizes land on whole units.
      const int x = -w / 2 + j * nItemWIdth + nItemWIdth / 2;
      const int y = h / 2 - nItemHeight / 2 - i * nItemHeight;
      item.SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.f});
      item.SetActive(false);
      m_lstItem.push_back(item.GetHandle());
      m_onCreateItem.Invoke(item);
    }
  }
  // The toolkit has one collider type; a flat box serves 2D and 3D events.
  if (auto* collider = Object().GetComponent<UI::BoxCollider>()) {
    collider->SetSize({static_cast<float>(w), static_cast<float>(h), 0.f});
  } else {
    Object().AddComponent<UI::BoxCollider>(
        UI::BoxColliderDef{.size = {static_cast<float>(w), static_cast<float>(h), 0.f}});
  }
  if (!Object().GetComponent<UI::UIDragScrollView>()) Object().AddComponent<UI::UIDragScrollView>();
}

Engine::SceneObject* UIBasket::getItem(int nRowIndex, int nColIndex) const {
  const int index = nRowIndex * m_nItemBasketCol + nColIndex;
  if (nRowIndex < 0 || nColIndex < 0 || index < 0 || index >= static_cast<int>(m_lstItem.size())) return nullptr;
  return m_lstItem[static_cast<std::size_t>(index)].Get();
}

}  // namespace Widgets
