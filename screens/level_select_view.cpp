// The level select screen's routine, jumps, slides and its list items.
#include "screens/level_select_view.h"

#include <string>

#include "ads/google_ad_manager.h"
#include "ui/utility.h"
#include "game/game_manager.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

namespace {

void OnClick(const Engine::ObjectHandle& button, std::function<void(Engine::SceneObject&)> fn) {
  if (Engine::SceneObject* o = button.Get()) UI::UIEventListener::Get(*o).onClick = std::move(fn);
}

void SetLabel(const Engine::Handle<UI::UILabel>& label, const std::string& text) {
  if (UI::UILabel* l = label.Get()) l->SetText(text);
}

}  // namespace

void MapScrollViewItem::SetStarImg(int starCnt) {
  for (std::size_t i = 0; i < imgStarList_.size(); ++i) {
    if (UI::UISprite* star = imgStarList_[i].Get()) {
      star->SetColor(static_cast<int>(i) < starCnt ? UI::UIColor{1.f, 1.f, 1.f, 1.f} : UI::UIColor{0.f, 0.f, 0.f, 1.f});
    }
  }
}

void MapScrollViewItem::SetData(const Data::MapModel& _mapModel) {
  index_ = _mapModel.mapIndex_;
  SetLabel(nameLabel_, std::to_string(_mapModel.mapIndex_ + 1));
  SetLabel(descLabel_, _mapModel.userRecord_ != 0
                           ? std::to_string(_mapModel.userRecord_) + " / " + std::to_string(_mapModel.minCompleteCnt_)
                           : "-- / " + std::to_string(_mapModel.minCompleteCnt_));
  SetStarImg(GameManager::GetStarCnt(_mapModel.userRecord_, _mapModel.minCompleteCnt_));
  if (UI::UISprite* plate = plate_.Get()) plate->SetImage(_mapModel.userRecord_ != 0 ? "list_item_solved" : "list_item");
  const Engine::Handle<MapScrollViewItem> self = Engine::MakeHandle(*this);
  UI::UIEventListener::Get(Object()).onClick = [self](Engine::SceneObject&) {
    PlayClickFX();
    MapScrollViewItem* item = self.Get();
    if (item && item->onSelect_) item->onSelect_(item->index_);
  };
}

void MapScrollViewItem::SetMapScollViewItem(int _index, const Data::MapModel& _mapModel,
                                            std::function<void(int)> onSelectCallback) {
  index_ = _index;
  SetLabel(nameLabel_, std::to_string(_index));
  SetLabel(descLabel_, "-- / --");
  SetStarImg(GameManager::GetStarCnt(_mapModel.userRecord_, _mapModel.minCompleteCnt_));
  UI::UIEventListener::Get(Object()).onClick = [_index, cb = std::move(onSelectCallback)](Engine::SceneObject&) {
    PlayClickFX();
    if (cb) cb(_index);
  };
}

void MapScrollViewBetterList::onRefreshItem(Engine::SceneObject& item, Data::MapModel*& data) {
  MapScrollViewItem* shown = item.GetComponent<MapScrollViewItem>();
  if (!shown || !data) return;
  shown->onSelect_ = onSelectMap_;
  shown->SetData(*data);
  // Named after the map it shows now, so a map's item can be found by name
  // ("map1") however the pool recycles them.
  item.SetName("map" + std::to_string(data->mapIndex_ + 1));
}

void LevelSelectView::BackProgress() {
  PlayClickFX();
  bBackProgress_ = true;
}

Engine::Routine LevelSelectView::LevelSelectViewMainFSM(CoroutineResultRef coResult, bool bInit) {
  GameManager* manager = gameManager_.Get();
  if (bInit && manager) {
    static constexpr const char* kNames[] = {"Easy", "Normal", "Hard"};
    const int level = static_cast<int>(manager->selectedLevel_);
    if (level >= 0 && level < 3) SetLabel(levelNameLabel_, kNames[level]);
    bBackProgress_ = false;
    const Engine::Handle<LevelSelectView> self = Engine::MakeHandle(*this);
    OnClick(backBtn_, [self](Engine::SceneObject&) {
      PlayClickFX();
      if (LevelSelectView* v = self.Get()) v->BackProgress();
    });
    OnClick(prev100Btn_, [self](Engine::SceneObject&) {
      LevelSelectView* v = self.Get();
      if (MapScrollViewBetterList* list = v ? v->mapScrollViewBetterList_.Get() : nullptr) {
        list->SetScrollPosY(static_cast<int>(list->getScrollPos()) - kJump);
      }
    });
    OnClick(next100Btn_, [self](Engine::SceneObject&) {
      LevelSelectView* v = self.Get();
      if (MapScrollViewBetterList* list = v ? v->mapScrollViewBetterList_.Get() : nullptr) {
        list->SetScrollPosY(static_cast<int>(list->getScrollPos()) + kJump);
      }
    });
    if (MapScrollViewBetterList* list = mapScrollViewBetterList_.Get()) {
      list->onSelectMap_ = [self](int mapIndex) {
        if (LevelSelectView* v = self.Get()) v->OnSelectMap(mapIndex);
      };
      list->clearScrollView();
      const auto i = static_cast<std::size_t>(level);
      if (i < manager->lstLevelData_.size()) {
        for (Data::MapModel& map : manager->lstLevelData_[i].lstMapList_) list->addListItem(&map);
      }
      list->refreshItems();
      list->setScrollToTop();
    }
  }
  bBackProgress_ = false;
  selectMapIndex_ = -1;
  for (;;) {
    if (selectMapIndex_ != -1 || bBackProgress_) {
      coResult->errorCode = selectMapIndex_;
      co_await Engine::NextFrame{};
      co_return;
    }
    co_await Engine::NextFrame{};
  }
}

void LevelSelectView::ShowIn(bool bNeedMove) {
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  if (MapScrollViewBetterList* list = mapScrollViewBetterList_.Get()) list->refreshItems();
  // Shown again while it slides out (a level chosen at once after going
  // back to the title): it turns back instead of staying parked off-screen.
  if (Object().ActiveInHierarchy() && !slide_.SlidingOut()) return;
  Object().SetActive(true);
  slide_.In(Object(), {bNeedMove ? kSlideX : 0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, kSlideDelay, kSlideSeconds);
}

void LevelSelectView::ShowOut(bool bNeedMove) {
  if (!Object().ActiveInHierarchy() || slide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  const Engine::Handle<GameManager> session = gameManager_;
  slide_.Out(Object(), {0.f, 0.f, 0.f}, {bNeedMove ? kSlideX : 0.f, 0.f, 0.f}, kSlideDelay, kSlideSeconds,
             [self, session] {
    GameManager* manager = session.Get();
    Engine::SceneObject* o = self.Get();
    if (o && manager && manager->gameState_ != GameManager::GameState::LevelSelect) o->SetActive(false);
  });
}
