// The yardstick of the solver's benchmarks: a plain breadth-first search on
// the solver's own move generator, with one flat array as its queue (and its
// parent store) and a flat key set at the usual load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/branch_key.h"
#include "model/key_set.h"
#include "model/map_model.h"
#include "model/search_board.h"

namespace SolverBench {

class PlainBfs {
 public:
  // Searches from `map` in first-in first-out order and stops at the first
  // configuration generated whose way is clear. False when there is none or
  // the board is outside the model. The arrays are kept for the next call.
  bool Solve(const Data::MapModel& map);

  // The moves found (block ids, as the solver gives them), in playing order.
  std::vector<Data::Path> Moves() const;
  std::size_t ExpandedCount() const { return head_; }
  std::size_t VisitedCount() const { return visited_.Count(); }

 private:
  struct Entry {
    Data::SearchBoard::Key key = 0;
    std::uint32_t parent = 0;
    // (16-bit fields, not chars: a store through a char type may alias
    // anything)
    std::int16_t block = -1;  // list index of the block moved to get here
    std::int16_t step = 0;
    std::int16_t expected = 0;
  };

  Data::SearchBoard board_;
  Data::KeySet visited_{1};  // the usual load: at most half full
  std::vector<Entry> queue_;
  std::size_t head_ = 0;
  // The goal: the entry it was reached from and the last move; none (-1)
  // when the start itself is clear or nothing was found.
  std::int64_t goalParent_ = -1;
  int goalBlock_ = 0, goalStep_ = 0;
};

}  // namespace SolverBench
