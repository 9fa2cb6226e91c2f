// The editor's verdict worked out a slice at a time, so that it can share a
// frame with everything else or run on a thread that gives it up between
// slices when a newer board is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/key_set.h"
#include "model/map_model.h"
#include "model/puzzle_edit.h"
#include "model/search_board.h"

namespace Data {

// The same verdict as PuzzleEdit::Feedback(): first the minimum, by a walk
// of the configurations one depth at a time; then, for each car, whether
// the board without it has a way out in fewer moves. A car that the
// shortest way found moves matters without a walk: the same way without
// its moves is shorter. For the others the walk stops at the depth where a
// shorter way would have to end, and passes over configurations whose
// blocking cars alone need more moves than are left.
class VerdictSearch {
 public:
  // `board` as PuzzleEdit::Board() holds it: ids distinct, the main car first.
  explicit VerdictSearch(const MapModel& board);

  // Expands at most `budget` configurations; true once the verdict is known
  // (then every further call is free).
  bool Advance(std::size_t budget);
  bool Done() const { return done_; }
  // The verdict; complete once Done().
  const EditFeedback& Result() const { return result_; }
  // Configurations expanded so far, over every walk.
  std::size_t Expanded() const { return expanded_; }

 private:
  struct Node {
    SearchBoard::Key key = 0;
    std::uint32_t parent = 0;  // its place in nodes_
    std::int16_t moved = -1;   // the block moved last (its moves are skipped); -1: the start
    std::int16_t expected = 0;
  };
  // Sets up the walk of stage_; false when it needs no walk (its outcome
  // is then in found_).
  bool BeginWalk();
  // Walks on; true when the walk is over, with its outcome in found_ and
  // foundDepth_.
  bool Walk(std::size_t& budget);
  // Takes the walk's outcome and moves to the next stage.
  void EndWalk();

  MapModel board_;
  EditFeedback result_{};
  bool done_ = false;
  std::size_t expanded_ = 0;
  // 0: the minimum of the whole board; i >= 1: the board without list
  // index i.
  std::size_t stage_ = 0;
  bool walking_ = false;
  // A walk's state: every node in the order found, so depth by depth; the
  // next to expand, the end of the depth being expanded, and its depth.
  SearchBoard search_{};
  KeySet seen_{};
  std::vector<Node> nodes_{};
  std::size_t at_ = 0;
  std::size_t depthEnd_ = 0;
  int depth_ = 0;
  // By list index: the cars the shortest way found moves.
  std::vector<bool> onTheWay_{};
  // The deepest a way out may end and still count; -1: no limit.
  int bound_ = -1;
  bool found_ = false;
  int foundDepth_ = 0;
};

}  // namespace Data
