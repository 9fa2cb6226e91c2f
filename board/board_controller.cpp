// Rebuilding the board, the drag limit, moves by id and the hint playback.
#include "board/board_controller.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "board/block_item.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_main_view.h"
#include "game/game_manager.h"
#include "model/branch_and_bound.h"

namespace {

GameMainView* MainView() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->gameMainScene_.Get() : nullptr;
}

void SetPanel(bool active) {
  if (GameMainView* view = MainView()) view->SetColliderPannel(active);
}

CommonPopupDialog* Popup() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->GetCommonPopupDialog() : nullptr;
}

}  // namespace

bool BoardController::InitBoardController() {
  for (auto& [id, item] : dicBlockItemList_) {
    if (BlockItem* b = item.Get(); b && !b->Object().IsDestroying()) b->Object().Destroy();
  }
  dicBlockItemList_.clear();
  // Items the dictionary no longer knew; those destroyed above are still
  // in the tree until the end of the frame and are passed over.
  for (BlockItem* b : Object().GetComponentsInChildren<BlockItem>()) {
    if (&b->Object() != &Object() && !b->Object().IsDestroying()) b->Object().Destroy();
  }

  GameManager* manager = GameManager::Instance();
  const Data::MapModel* current = manager ? manager->GetCurrentMapModel() : nullptr;
  if (current) {
    mapModel_.emplace(*current);
  } else {
    mapModel_.emplace();
  }
  dicBlockItemList_.clear();
  if (prefabBlockItem_) {
    for (Data::Block& block : mapModel_->lstBlockList_) {
      Engine::SceneObject& object = GetScene().Instantiate(*prefabBlockItem_, &Object());
      object.SetName("block" + std::to_string(block.id_));
      BlockItem* item = object.GetComponent<BlockItem>();
      if (!item) continue;
      item->InitBlockItem(block);
      dicBlockItemList_[block.id_] = Engine::MakeHandle(*item);
    }
  }
  bBestPractice_ = false;
  return true;
}

float BoardController::GetMoveablePosition(const BlockItem& blockItem, float moveVal) const {
  if (!blockItem.blockData_ || !mapModel_) return 0.f;
  const int d = moveVal < 0.f ? -1 : 1;
  const float limit = std::abs(moveVal + static_cast<float>(d));
  for (int k = 1;; ++k) {
    Data::Block copy = *blockItem.blockData_;
    copy.Move(k * d);
    if (limit <= static_cast<float>(k)) return moveVal;
    if (!mapModel_->IsAbleLocateBlock(copy)) return static_cast<float>((k - 1) * d);
  }
}

bool BoardController::MoveBlock(int blockId, int moveVal, bool isUndo) {
  auto it = dicBlockItemList_.find(blockId);
  BlockItem* item = it == dicBlockItemList_.end() ? nullptr : it->second.Get();
  if (!item) {
    Engine::Log::Error("MoveBlock fail. " + std::to_string(blockId));
    return false;
  }
  item->MoveBlock(moveVal, isUndo);
  return true;
}

Engine::Routine BoardController::ShowBestPractice() {
  SetPanel(true);
  if (bBestPractice_) {
    Engine::Log::Info("Already Progress");
    co_return;
  }
  bBestPractice_ = true;
  if (CommonPopupDialog* popup = Popup()) popup->Open().SetTitle("Waiting").SetMainContent("Find Path...");
  co_await Engine::NextFrame{};

  std::vector<Data::Path> moves;
  bool found = false;
  if (mapModel_) {
    Data::BranchAndBound search;
    found = search.FindPath(*mapModel_);
    if (found && search.result_) moves = search.result_->bestPathList_;
  }
  if (CommonPopupDialog* popup = Popup()) popup->Close();
  if (!found) {
    bBestPractice_ = false;
    SetPanel(false);
    co_return;
  }
  for (const Data::Path& move : moves) {
    co_await Engine::WaitSeconds{kHintMoveSeconds};
    if (!MoveBlock(move.blockId_, move.moveVal_, false)) Engine::Log::Error("ShowBestPractice fail");
  }
  bBestPractice_ = false;
  SetPanel(false);
}
