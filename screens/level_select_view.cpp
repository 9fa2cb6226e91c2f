// The level select screen's routine, jumps, slides and its list items.
#include "screens/level_select_view.h"

#include <algorithm>
#include <string>

#include "ads/google_ad_manager.h"
#include "data/level_file.h"
#include "engine/i18n/tr.h"
#include "ui/utility.h"
#include "game/game_manager.h"
#include "game/star_row.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

using UI::OnClick;
using UI::SetLabel;

namespace {

// "Map 101": a map's number names it, so it is not grouped.
std::string MapCaption(int number) { return Engine::Fill(Engine::Tr("Map %d"), {std::to_string(number)}); }

}  // namespace

void MapScrollViewItem::SetStarImg(int starCnt) { StarRow::Show(imgStarList_, starCnt); }

void MapScrollViewItem::SetHinted(bool hinted) {
  if (Engine::SceneObject* mark = hintMark_.Get()) mark->SetActive(hinted);
}

// Fills the item from one map and can be called again for another, so each part is set for both
// the solved and the unsolved case. A userRecord_ of 0 means not solved yet: with a minimum of 10
// the line reads "-- / 10", and after a solve in 12 moves "12 / 10". The index stays 0-based
// inside; only the label adds 1.
void MapScrollViewItem::SetData(const Data::MapModel& _mapModel) {
  index_ = _mapModel.mapIndex_;
  SetLabel(nameLabel_, std::to_string(_mapModel.mapIndex_ + 1));
  SetLabel(descLabel_, _mapModel.userRecord_ != 0
                           ? Engine::NumberText(_mapModel.userRecord_) + " / " + Engine::NumberText(_mapModel.minCompleteCnt_)
                           : "-- / " + Engine::NumberText(_mapModel.minCompleteCnt_));
  SetStarImg(GameManager::GetStarCnt(_mapModel.userRecord_, _mapModel.minCompleteCnt_));
  if (UI::UISprite* plate = plate_.Get()) plate->SetImage(_mapModel.userRecord_ != 0 ? "list_item_solved" : "list_item");
  const Engine::Handle<MapScrollViewItem> self = Engine::MakeHandle(*this);
  // Assigning replaces the handler of the previous map, so refreshes do not pile up. The index is
  // read from the item at the tap, which gives the map shown at that moment.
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
  // Called with false as well, because a reused item may still carry the mark of the map it showed
  // before. The test of hintedRecord_ comes first since calling an empty std::function throws.
  shown->SetHinted(hintedRecord_ && hintedRecord_(data->mapIndex_));
  // Named after the map it shows now, so a map's item can be found by name
  // ("map1") however the pool recycles them.
  item.SetName("map" + std::to_string(data->mapIndex_ + 1));
}

// The list entries point at the manager's own maps, so refreshing the items is enough to show new
// records; the list need not be rebuilt.
void LevelSelectView::OnSessionChanged() {
  RefreshProgress();
  if (MapScrollViewBetterList* list = mapScrollViewBetterList_.Get()) list->refreshItems();
}

void LevelSelectView::BackProgress() {
  PlayClickFX();
  bBackProgress_ = true;
}

// Runs the screen until the player picks a map or goes back, and reports through errorCode: the
// 0-based map index, or -1 for back. With bInit the level name, the button handlers and the list
// are set up for the selected level. Without it they are left as they are, so a return from a game
// finds the list where it stood.
Engine::Routine LevelSelectView::LevelSelectViewMainFSM(CoroutineResultRef coResult, bool bInit) {
  GameManager* manager = gameManager_.Get();
  if (bInit && manager) {
    static constexpr const char* kNames[] = {N_("Easy"), N_("Normal"), N_("Hard")};
    const int level = static_cast<int>(manager->selectedLevel_);
    if (level >= 0 && level < 3) SetLabel(levelNameLabel_, Engine::Tr(kNames[level]));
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
    OnClick(firstUnsolvedBtn_, [self](Engine::SceneObject&) {
      PlayClickFX();
      LevelSelectView* v = self.Get();
      const GameManager* m = v ? v->gameManager_.Get() : nullptr;
      if (m) v->ScrollToMap(m->FirstUnsolvedMap(static_cast<int>(m->selectedLevel_)));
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
      list->hintedRecord_ = [self](int mapIndex) {
        LevelSelectView* v = self.Get();
        GameManager* m = v ? v->gameManager_.Get() : nullptr;
        return m && m->HintedRecord(m->selectedLevel_, mapIndex);
      };
      list->clearScrollView();
      // A negative level turns into a huge unsigned number here, so the one comparison below
      // rejects it along with levels past the end.
      const auto i = static_cast<std::size_t>(level);
      if (i < manager->lstLevelData_.size()) {
        // A map left out is not listed; the others keep their numbers.
        for (Data::MapModel& map : manager->lstLevelData_[i].lstMapList_) {
          // The list gets the address of the manager's map, not a copy. The vector must not grow
          // or be replaced while the list holds these entries, or they would dangle.
          if (!GameData::IsEmptySlot(map)) list->addListItem(&map);
        }
      }
      list->refreshItems();
      list->setScrollToTop();
    }
  }
  bBackProgress_ = false;
  // Both signals are cleared before the wait, even without bInit; a choice left from the last run
  // would end this one at once.
  selectMapIndex_ = -1;
  for (;;) {
    if (selectMapIndex_ != -1 || bBackProgress_) {
      // If a tap on a map and a back press arrive before the same check, the map wins, since its
      // index is what gets reported.
      coResult->errorCode = selectMapIndex_;
      co_await Engine::NextFrame{};
      co_return;
    }
    co_await Engine::NextFrame{};
  }
}

void LevelSelectView::RefreshProgress() {
  const GameManager* manager = gameManager_.Get();
  if (!manager) return;
  const int level = static_cast<int>(manager->selectedLevel_);
  const GameManager::PackProgress progress = manager->GetPackProgress(level);
  SetLabel(packProgressLabel_, GameManager::SolvedLine(progress));
  SetLabel(packStarLabel_, Engine::NumberText(progress.stars));
  const int first = manager->FirstUnsolvedMap(level);
  // FirstUnsolvedMap gives a 0-based index, so 41 reads "Map 42"; a negative one means that none
  // is left. The button then only looks inactive: a tap still reaches its handler, and ScrollToMap
  // turns the negative index away.
  SetLabel(firstUnsolvedCaption_, first < 0 ? Engine::Tr("All solved") : MapCaption(first + 1));
  if (Engine::SceneObject* b = firstUnsolvedBtn_.Get()) {
    if (auto* look = b->GetComponent<UI::UIInactiveLook>()) look->SetInactive(first < 0);
  }
}

// Runs on each Update, so the captions follow the list while it scrolls. With 250 maps there are
// 63 rows, numbered 0 to 62. At scroll position 3000 the top row is 30, the jumps lead to rows 5
// and 55, and the captions read "Map 21" and "Map 221".
void LevelSelectView::RefreshJumps() {
  const MapScrollViewBetterList* list = mapScrollViewBetterList_.Get();
  const GameManager* manager = gameManager_.Get();
  if (!list || !manager) return;
  const auto level = static_cast<std::size_t>(manager->selectedLevel_);
  const int maps = level < manager->lstLevelData_.size() ? static_cast<int>(manager->lstLevelData_[level].lstMapList_.size()) : 0;
  // A row of four maps is 100 high; a jump is 25 rows, a hundred maps.
  constexpr int kRow = 100, kPerRow = 4;
  const int rows = (maps + kPerRow - 1) / kPerRow;
  // With no maps rows is 0, and the max keeps the upper bound from falling to -1; std::clamp needs
  // it to be no less than the lower bound.
  const int row = std::clamp(static_cast<int>(list->getScrollPos()) / kRow, 0, std::max(0, rows - 1));
  const int jumpRows = kJump / kRow;
  const int up = std::max(0, row - jumpRows), down = std::min(std::max(0, rows - 1), row + jumpRows);
  SetLabel(prev100Caption_, MapCaption(up * kPerRow + 1));
  SetLabel(next100Caption_, MapCaption(down * kPerRow + 1));
  auto look = [](const Engine::ObjectHandle& h, bool inactive) {
    if (Engine::SceneObject* b = h.Get()) {
      if (auto* l = b->GetComponent<UI::UIInactiveLook>()) l->SetInactive(inactive);
    }
  };
  look(prev100Btn_, row == 0);
  // At the last row down is held back to row itself, so equality means there is nothing further to
  // jump to.
  look(next100Btn_, down == row);
}

void LevelSelectView::ScrollToMap(int mapIndex) {
  if (mapIndex < 0) return;
  // The integer division drops the place within the row: index 10 gives row 2 and scroll position
  // 200. The 4 and the 100 must match kPerRow and kRow in RefreshJumps.
  if (MapScrollViewBetterList* list = mapScrollViewBetterList_.Get()) list->SetScrollPosY((mapIndex / 4) * 100);
}

void LevelSelectView::ShowIn(bool bNeedMove) {
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  // The counts and items are refreshed before the early return below, so a screen that is already
  // standing also shows the latest records.
  RefreshProgress();
  if (MapScrollViewBetterList* list = mapScrollViewBetterList_.Get()) list->refreshItems();
  // Shown again while it slides out (a level chosen at once after going
  // back to the title): it turns back instead of staying parked off-screen.
  if (Object().ActiveInHierarchy() && !slide_.SlidingOut()) return;
  Object().SetActive(true);
  // Without a move the start equals the end, and the view stands still at its place for the length
  // of the slide.
  slide_.In(Object(), {bNeedMove ? kSlideX : 0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, kSlideDelay, kSlideSeconds);
}

// A call while the view is hidden or already sliding out is ignored, so the slide does not start
// over.
void LevelSelectView::ShowOut(bool bNeedMove) {
  if (!Object().ActiveInHierarchy() || slide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  const Engine::Handle<GameManager> session = gameManager_;
  slide_.Out(Object(), {0.f, 0.f, 0.f}, {bNeedMove ? kSlideX : 0.f, 0.f, 0.f}, kSlideDelay, kSlideSeconds,
             [self, session] {
    GameManager* manager = session.Get();
    Engine::SceneObject* o = self.Get();
    // The player may have come back to this screen before the slide ended. The game state is
    // therefore checked at the end, not at the start, and the view is switched off only if another
    // screen is current.
    if (o && manager && manager->gameState_ != GameManager::GameState::LevelSelect) o->SetActive(false);
  });
}
