// The rules of building a puzzle by hand: the board always holds the main
// car on the exit row, cars (2 long) and trucks (3 long) go where they fit,
// turn about their first cell, move and go away again; every change is
// answered with the solver's verdict. Plain model code: the editor screen
// shows it, tests drive it alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/block.h"
#include "model/map_model.h"

namespace Data {

// One edit's outcome: done (with the car's id), or refused with the reason
// a player reads.
struct EditResult {
  bool ok = false;
  std::string reason{};
  int id = -1;
  explicit operator bool() const { return ok; }
};

// What the solver says about the board being edited.
struct EditFeedback {
  int minimum = 0;            // 0: no way out
  std::vector<int> idleIds{};  // the cars that do not matter, by id
  bool Solvable() const { return minimum > 0; }
  // "Solvable in 12 moves", "Solvable in 1 move" or "No way out".
  std::string MinimumLine() const;
  // "2 cars do not matter", "1 car does not matter", "Every car matters";
  // empty without a way out.
  std::string IdleLine() const;
};

class PuzzleEdit {
 public:
  // The main car's row, counted from the bottom: the exit is on it.
  static constexpr int kExitRow = 2;
  // The main car stands left of column 4: there it would be out already.
  static constexpr int kLastMainColumn = 3;
  static constexpr int kCarLength = 2;
  static constexpr int kTruckLength = 3;
  // Every block covers two cells or more of the 36.
  static constexpr int kMaxBlocks = 18;

  // The main car alone, at the left end of its row.
  PuzzleEdit();
  // An edit of `map`, whose first block is taken as the main car: none,
  // with the reason in `why`, for a board these rules would not have built
  // (the main car elsewhere, a block of another length, off the board or
  // over another, too many blocks). The blocks keep their order; ids are
  // renumbered to their places.
  static std::optional<PuzzleEdit> From(const MapModel& map, std::string* why = nullptr);

  // The board as edited. Ids are distinct and stay with their car while it
  // is edited (a removed car's id is not given again), so a car keeps its
  // colour; they are not list indices.
  const MapModel& Board() const { return board_; }
  // The board as a map to play or store: ids are list indices again and
  // the minimum is `minimum`.
  MapModel ToMap(int minimum = 0) const;
  const Block* FindBlock(int id) const;
  int MainId() const { return board_.lstBlockList_.front().id_; }
  // The id the next car placed will take.
  int NextId() const { return nextId_; }

  // Whether a block of this shape fits with its lowest-left cell at (x, y),
  // the car `ignoreId` left out (the one being moved). Refused with a reason.
  EditResult CanPlace(int x, int y, Block::Type type, int len, int ignoreId = -1) const;
  // A new car or truck (never a second main car).
  EditResult Place(int x, int y, Block::Type type, int len);
  // Moves a car so that its lowest-left cell is (x, y); the main car only
  // along its row.
  EditResult MoveTo(int id, int x, int y);
  EditResult Shift(int id, int dx, int dy);
  // Horizontal to vertical and back, its lowest-left cell kept; the main
  // car does not turn.
  EditResult Turn(int id);
  // Takes a car away; the main car stays.
  EditResult Remove(int id);

  // The solver's verdict on the board as it is now (a search per car: the
  // caller keeps it until the next change).
  EditFeedback Feedback() const;

 private:
  int IndexOf(int id) const;
  MapModel board_{};
  int nextId_ = 1;
};

}  // namespace Data
