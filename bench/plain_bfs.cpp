// The yardstick search: nothing but a queue, a visited set and the moves.
#include "bench/plain_bfs.h"

#include <algorithm>

namespace SolverBench {

bool PlainBfs::Solve(const Data::MapModel& map) {
  visited_.Clear();
  queue_.clear();
  head_ = 0;
  goalParent_ = -1;
  if (!board_.Build(map)) return false;
  const Data::SearchBoard::Key start = board_.KeyOf(map);
  const int h = board_.ExpectedOf(start);
  visited_.Insert(start);
  queue_.push_back({start, 0, -1, 0, static_cast<std::uint8_t>(h)});
  if (h == 1) return true;
  while (head_ < queue_.size()) {
    const std::size_t at = head_++;
    const Entry node = queue_[at];
    bool found = false;
    // The move generator as the solver calls it: the block moved last is
    // left out, since all its moves are known already.
    board_.ForEachMove(
        node.key, node.expected,
        [&](int block, int step, Data::SearchBoard::Key child, int childExpected) {
          if (!visited_.Insert(child)) return true;
          if (childExpected == 1) {
            goalParent_ = static_cast<std::int64_t>(at);
            goalBlock_ = block;
            goalStep_ = step;
            found = true;
            return false;
          }
          queue_.push_back({child, static_cast<std::uint32_t>(at), static_cast<std::int8_t>(block),
                            static_cast<std::int8_t>(step), static_cast<std::uint8_t>(childExpected)});
          return true;
        },
        node.block);
    if (found) return true;
  }
  return false;
}

std::vector<Data::Path> PlainBfs::Moves() const {
  std::vector<Data::Path> moves;
  if (goalParent_ < 0) return moves;
  moves.emplace_back(board_.IdOf(goalBlock_), goalStep_);
  for (std::size_t at = static_cast<std::size_t>(goalParent_); queue_[at].block >= 0;
       at = queue_[at].parent) {
    moves.emplace_back(board_.IdOf(queue_[at].block), queue_[at].step);
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

}  // namespace SolverBench
