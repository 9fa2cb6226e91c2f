// Rebuilding the board, the drag limit, the move path and the hint playback.
#include "board/board_controller.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "board/block_item.h"
#include "board/car_speech.h"
#include "board/exit_celebration.h"
#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
#include "ui/utility.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "model/branch_and_bound.h"
#include "ui/ui_accessible.h"

bool BoardController::InitBoardController(const Data::MapModel* map) {
  // The old items live to the end of the frame, past the working copy their
  // blocks belong to: they let go of them now.
  for (auto& [id, item] : dicBlockItemList_) {
    if (BlockItem* b = item.Get()) b->blockData_ = nullptr;
    if (BlockItem* b = item.Get(); b && !b->Object().IsDestroying()) b->Object().Destroy();
  }
  dicBlockItemList_.clear();
  // Items the dictionary no longer knew; those destroyed above are still
  // in the tree until the end of the frame and are passed over.
  for (BlockItem* b : Object().GetComponentsInChildren<BlockItem>()) {
    if (&b->Object() == &Object()) continue;
    b->blockData_ = nullptr;
    if (!b->Object().IsDestroying()) b->Object().Destroy();
  }

  play_.Reset(map);
  keyRunBlock_ = -1;
  keyRunSign_ = 0;
  if (prefabBlockItem_) {
    const Engine::Handle<BoardController> self = Engine::MakeHandle(*this);
    for (Data::Block& block : play_.mapModel_->lstBlockList_) {
      Engine::SceneObject& object = GetScene().Instantiate(*prefabBlockItem_, &Object());
      object.SetName("block" + std::to_string(block.id_));
      BlockItem* item = object.GetComponent<BlockItem>();
      if (!item) continue;
      item->board_ = BlockItem::BoardLink{
          .frame = Object().GetHandle(),
          .moveablePosition = [self](const BlockItem& b, float moveVal) {
            const BoardController* board = self.Get();
            return board ? board->GetMoveablePosition(b, moveVal) : 0.f;
          },
          .requestMove = [self](int blockId, int moveVal, bool isUndo) {
            if (BoardController* board = self.Get()) board->RequestMove(blockId, moveVal, isUndo);
          },
          .keyMove = [self](int blockId, int moveVal) {
            if (BoardController* board = self.Get()) board->KeyMove(blockId, moveVal);
          },
          .bumped = [self] {
            if (const BoardController* board = self.Get()) board->Bump();
          },
      };
      item->InitBlockItem(block);
      CarSpeech::Attach(object, *this, block.id_);
      dicBlockItemList_[block.id_] = Engine::MakeHandle(*item);
    }
  }
  bBestPractice_ = false;
  return true;
}

float BoardController::GetMoveablePosition(const BlockItem& blockItem, float moveVal) const {
  if (!blockItem.blockData_ || !play_.mapModel_) return 0.f;
  const int d = moveVal < 0.f ? -1 : 1;
  // Reaches one cell further than the drag, so that a cell the car covers only in part is tested
  // too. A drag of 1.5 gives 2.5: cells 1 and 2 are tested, and k = 3 returns 1.5. If cell 2 is
  // blocked the answer is 1. A drag of 0 returns at once.
  const float limit = std::abs(moveVal + static_cast<float>(d));
  for (int k = 1;; ++k) {
    // A fresh copy at each step, so k * d counts from the block's real cell and the working map is
    // not touched. Going cell by cell stops a fast drag from jumping over another car.
    Data::Block copy = *blockItem.blockData_;
    copy.Move(k * d);
    if (limit <= static_cast<float>(k)) return moveVal;
    if (!play_.mapModel_->IsAbleLocateBlock(copy)) return static_cast<float>((k - 1) * d);
  }
}

BlockItem* BoardController::Item(int blockId) const {
  auto it = dicBlockItemList_.find(blockId);
  // Null stands both for an unknown id and for an item that is already gone.
  return it == dicBlockItemList_.end() ? nullptr : it->second.Get();
}

void BoardController::SetBusy(bool busy) const {
  if (hooks_.onBusy) hooks_.onBusy(busy);
}

bool BoardController::MoveBlock(int blockId, int moveVal, bool isUndo) {
  BlockItem* item = Item(blockId);
  if (!item) {
    Engine::Log::Error("MoveBlock fail. " + std::to_string(blockId));
    return false;
  }
  // Only the keys' own pushes keep a run of them going.
  const bool joins = joinKeyRun_ && keyRunBlock_ == blockId && keyRunSign_ == (moveVal < 0 ? -1 : 1);
  keyRunBlock_ = -1;
  keyRunSign_ = 0;
  if (!play_.Move(blockId, moveVal, isUndo)) {
    // The board changed under a held block (a hint's step, another
    // finger): its cell is the last one the play accepted.
    item->SnapToCell();
    Bump();
    return false;
  }
  if (joins) play_.JoinLastMoves();
  if (joinKeyRun_) {
    keyRunBlock_ = blockId;
    keyRunSign_ = moveVal < 0 ? -1 : 1;
  }
  if (play_.bSolved_) {
    SetBusy(true);
    if (hooks_.onExitStarted) hooks_.onExitStarted();
    Feedback(kClearedClip, 60);
    const Engine::Handle<BoardController> self = Engine::MakeHandle(*this);
    item->SlideOut([self] {
      if (BoardController* board = self.Get()) board->FinishExit();
    });
  } else {
    item->SnapToCell();
  }
  if (moveVal == 0) return true;
  if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, kSlideClip, false);
  // A push that joined the one before says the move as the counter counts it.
  UI::Announce(GetScene(), CarSpeech::Move(*play_.FindBlock(blockId), joins ? play_.lstMoveBlockHistory_.back().moveVal_ : moveVal, isUndo, play_.bSolved_));
  if (hooks_.onMoved) hooks_.onMoved(blockId, moveVal, isUndo);
  return true;
}

bool BoardController::RequestMove(int blockId, int moveVal, bool isUndo) {
  // A car held since before a hint started is let go onto its own cell:
  // the playback's path is for the board it solved.
  if (bBestPractice_) {
    if (BlockItem* item = Item(blockId)) item->SnapToCell();
    return false;
  }
  return MoveBlock(blockId, moveVal, isUndo);
}

bool BoardController::KeyMove(int blockId, int moveVal) {
  // While a hint plays its path is for the board it solved: keys wait.
  if (bBestPractice_) {
    Bump();
    return false;
  }
  // MoveBlock gets the same arguments from keys, drags and hints; this flag, up only during the
  // call, is how it knows a key push.
  joinKeyRun_ = true;
  const bool moved = MoveBlock(blockId, moveVal, false);
  joinKeyRun_ = false;
  return moved;
}

void BoardController::FinishExit() {
  const Engine::Handle<BoardController> self = Engine::MakeHandle(*this);
  auto solved = [self] {
    BoardController* board = self.Get();
    if (!board) return;
    board->SetBusy(false);
    if (board->hooks_.onSolved) board->hooks_.onSolved(board->play_.moveCnt_);
  };
  ExitCelebration* celebration = celebration_.Get();
  if (celebration && celebration->Object().ActiveInHierarchy()) {
    celebration->Play(Utility::ReducedMotion(), solved);
  } else {
    solved();
  }
}

void BoardController::Feedback(const char* clip, int vibrateMs) {
  SoundManager* sound = SoundManager::gs_oInstance();
  // Without a sound manager there is no buzz either, as its mute switch decides on both.
  if (!sound) return;
  sound->PlaySound(SoundManager::SoundType::FX, clip, false);
  // The buzz is an effect too: the effects switch silences both.
  if (!sound->gs_bFXMute()) Engine::Application::Vibrate(vibrateMs);
}

void BoardController::Bump() const {
  Feedback(kBumpClip, 25);
  UI::Announce(GetScene(), Engine::Tr("Blocked"));
}

bool BoardController::Undo() {
  const std::optional<Data::MoveHistory> last = play_.PopLastMove();
  if (!last) return false;
  // A move of 2 goes back as -2. The undo flag travels with it to the play and to onMoved.
  return MoveBlock(last->blockId_, -last->moveVal_, true);
}

Engine::Routine BoardController::ShowBestPractice() {
  SetBusy(true);
  if (bBestPractice_) {
    Engine::Log::Info("Already Progress");
    co_return;
  }
  bBestPractice_ = true;
  if (hooks_.onSearching) hooks_.onSearching(true);
  co_await Engine::NextFrame{};

  std::vector<Data::Path> moves;
  bool found = false;
  if (play_.mapModel_) {
    Data::BranchAndBound search;
    found = search.FindPath(*play_.mapModel_);
    if (found && search.result_) moves = search.result_->bestPathList_;
  }
  if (hooks_.onSearching) hooks_.onSearching(false);
  // Shown the way, the player has had help, whether or not the cars move.
  play_.hintUsed_ = true;
  if (!found) {
    bBestPractice_ = false;
    SetBusy(false);
    co_return;
  }
  for (const Data::Path& move : moves) {
    co_await Engine::WaitSeconds{kHintMoveSeconds};
    if (!MoveBlock(move.blockId_, move.moveVal_, false)) Engine::Log::Error("ShowBestPractice fail");
  }
  bBestPractice_ = false;
  SetBusy(false);
}
