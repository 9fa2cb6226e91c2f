// Checking and applying the moves of one map's attempt.
#include "board/map_play.h"

#include <algorithm>
#include <cstdlib>

// The earlier working copy is destroyed here, so pointers obtained from FindBlock before a reset
// must not be used after it.
void MapPlay::Reset(const Data::MapModel* map) {
  if (map) {
    mapModel_.emplace(*map);
  } else {
    mapModel_.emplace();
  }
  lstMoveBlockHistory_.clear();
  moveCnt_ = 0;
  bSolved_ = false;
  hintUsed_ = false;
}

Data::Block* MapPlay::FindBlock(int blockId) {
  // Casting const away is legal here because this overload runs only on a non-const MapPlay, whose
  // blocks are not const either.
  return const_cast<Data::Block*>(static_cast<const MapPlay&>(*this).FindBlock(blockId));
}

const Data::Block* MapPlay::FindBlock(int blockId) const {
  if (!mapModel_) return nullptr;
  const auto& blocks = mapModel_->lstBlockList_;
  const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Data::Block& b) { return b.id_ == blockId; });
  return it == blocks.end() ? nullptr : &*it;
}

bool MapPlay::CanMove(int blockId, int moveVal) const {
  const Data::Block* block = FindBlock(blockId);
  if (!block) return false;
  // Tested before bSolved_, so a release without movement is still accepted on a solved map.
  if (moveVal == 0) return true;
  if (bSolved_) return false;
  const int step = moveVal < 0 ? -1 : 1;
  // The steps are tried on a copy, one cell at a time, so a block cannot jump over another: -3
  // tests -1, -2 and -3.
  Data::Block copy = *block;
  for (int k = 0; k < std::abs(moveVal); ++k) {
    copy.Move(step);
    if (!mapModel_->IsAbleLocateBlock(copy)) return false;
  }
  return true;
}

bool MapPlay::Move(int blockId, int moveVal, bool isUndo) {
  if (!CanMove(blockId, moveVal)) return false;
  // The dereference relies on CanMove having refused unknown ids.
  Data::Block& block = *FindBlock(blockId);
  block.Move(moveVal);
  if (moveVal != 0) {
    if (isUndo) {
      AddMoveCnt(-1);
    } else {
      AddMoveCnt(1);
      lstMoveBlockHistory_.push_back(Data::MoveHistory{.blockId_ = blockId, .moveVal_ = moveVal});
    }
  }
  if (block.isMainObject_ && block.x() == kExitColumn) bSolved_ = true;
  return true;
}

bool MapPlay::JoinLastMoves() {
  auto& list = lstMoveBlockHistory_;
  if (list.size() < 2) return false;
  Data::MoveHistory& before = list[list.size() - 2];
  const Data::MoveHistory& last = list.back();
  // Only the signs are compared: +1 then +2 becomes a single +3, while +1 then -1 stays two moves.
  if (before.blockId_ != last.blockId_ || (before.moveVal_ < 0) != (last.moveVal_ < 0)) return false;
  before.moveVal_ += last.moveVal_;
  list.pop_back();
  AddMoveCnt(-1);
  return true;
}

std::optional<Data::MoveHistory> MapPlay::PopLastMove() {
  if (lstMoveBlockHistory_.empty()) return std::nullopt;
  // Copied before pop_back, which destroys the element.
  const Data::MoveHistory last = lstMoveBlockHistory_.back();
  lstMoveBlockHistory_.pop_back();
  return last;
}

int MapPlay::AddMoveCnt(int addVal) {
  moveCnt_ = std::max(0, moveCnt_ + addVal);
  return moveCnt_;
}
