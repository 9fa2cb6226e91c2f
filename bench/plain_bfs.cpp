// The yardstick search: nothing but a queue, a visited set and the moves.
#include "bench/plain_bfs.h"

#include <algorithm>
#include <array>

namespace SolverBench {

// Expanded entries stay in queue_, since Moves() follows their parent indexes; only head_
// advances, so it doubles as the expansion count.
bool PlainBfs::Solve(const Data::MapModel& map) {
  visited_.Clear();
  queue_.clear();
  head_ = 0;
  goalParent_ = -1;
  if (!board_.Build(map)) return false;
  const Data::SearchBoard::Key start = board_.KeyOf(map);
  const int h = board_.ExpectedOf(start);
  visited_.Insert(start);
  Entry first;
  first.key = start;
  first.expected = static_cast<std::int16_t>(h);
  queue_.push_back(first);
  // goalParent_ is still -1 here, so a start that is already clear succeeds with no moves.
  if (h == 1) return true;
  std::array<Data::SearchBoard::Key, Data::SearchBoard::kMaxChildren> children;
  while (head_ < queue_.size()) {
    const std::size_t at = head_++;
    // A copy, because push_back below may reallocate queue_ and leave a reference dangling.
    const Entry node = queue_[at];
    // The move generator as the solver calls it: the block moved last is
    // left out, since all its moves are known already.
    const int n = board_.Children(node.key, node.block, children.data());
    for (int m = 0; m < n; ++m) {
      const Data::SearchBoard::Key child = children[static_cast<std::size_t>(m)];
      // Keys are marked when generated, not when expanded, so one reached from two parents is
      // queued once, under the earlier.
      if (!visited_.Insert(child)) continue;
      const Data::SearchBoard::Step step = board_.StepBetween(node.key, child);
      const int expected = board_.ExpectedAfter(node.key, node.expected, step);
      if (expected == 1) {
        // The goal itself is not queued; its parent's index and last move are kept apart for
        // Moves().
        goalParent_ = static_cast<std::int64_t>(at);
        goalBlock_ = step.block;
        goalStep_ = step.step;
        return true;
      }
      Entry entry;
      entry.key = child;
      entry.parent = static_cast<std::uint32_t>(at);
      entry.block = static_cast<std::int16_t>(step.block);
      entry.step = static_cast<std::int16_t>(step.step);
      entry.expected = static_cast<std::int16_t>(expected);
      queue_.push_back(entry);
    }
  }
  return false;
}

std::vector<Data::Path> PlainBfs::Moves() const {
  std::vector<Data::Path> moves;
  if (goalParent_ < 0) return moves;
  moves.emplace_back(board_.IdOf(goalBlock_), goalStep_);
  // Only the start has block -1, which ends the walk. With goalParent_ 5, whose parent is 2, whose
  // parent is 0, the order gathered is goal, 5, 2.
  for (std::size_t at = static_cast<std::size_t>(goalParent_); queue_[at].block >= 0;
       at = queue_[at].parent) {
    moves.emplace_back(board_.IdOf(queue_[at].block), queue_[at].step);
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

}  // namespace SolverBench
