// The play of one map: the working copy the moves change, the move list
// that undo walks back, the move counter and whether the main block is out.
// Every move of the board (a drag's release, an undo, a hint's step) is
// checked and applied here, so the board can never hold two blocks in one
// cell, whatever order the touches arrive in.
#pragma once

#include <optional>
#include <vector>

#include "model/level_data.h"
#include "model/map_model.h"

class MapPlay {
 public:
  // The column at which the main block's way out is clear.
  static constexpr int kExitColumn = 4;

  // Refilled by construction on each start: a map is never assigned over.
  std::optional<Data::MapModel> mapModel_{};
  std::vector<Data::MoveHistory> lstMoveBlockHistory_{};
  int moveCnt_ = 0;
  bool bSolved_ = false;
  // A hint's search ran on this attempt: its solve is told apart in the
  // statistics (its moves count all the same).
  bool hintUsed_ = false;

  // A new attempt on a board copy of `map` (an empty board without one).
  void Reset(const Data::MapModel* map);

  // The block with this id in the working copy, or null.
  Data::Block* FindBlock(int blockId);
  const Data::Block* FindBlock(int blockId) const;

  // Whether the block can slide `moveVal` cells: every cell it passes is on
  // the board and free. A move of 0 always can; nothing moves once solved.
  bool CanMove(int blockId, int moveVal) const;

  // Applies a checked move: the block slides, a move other than 0 counts
  // one (an undo takes one back, never below 0) and, unless it is an undo,
  // enters the move list. False, and nothing changes, for a move CanMove
  // refuses.
  bool Move(int blockId, int moveVal, bool isUndo);

  // The last move of the list, taken off it; none when the list is empty.
  std::optional<Data::MoveHistory> PopLastMove();

  // Makes the last two moves of the list one, when they slide the same
  // block the same way (a car pushed on cell by cell): one move counted.
  // False, and nothing changes, otherwise.
  bool JoinLastMoves();

  // Adds to the counter (never below 0) and returns it.
  int AddMoveCnt(int addVal);
};
