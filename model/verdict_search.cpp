// The verdict's walks, resumable between any two expansions.
#include "model/verdict_search.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/log/log.h"

namespace Data {

VerdictSearch::VerdictSearch(const MapModel& board) : board_(board) {}

bool VerdictSearch::Advance(std::size_t budget) {
  while (!done_) {
    if (!walking_) {
      if (!BeginWalk()) {
        EndWalk();
        continue;
      }
      walking_ = true;
    }
    if (!Walk(budget)) return false;
    walking_ = false;
    EndWalk();
  }
  return true;
}

bool VerdictSearch::BeginWalk() {
  found_ = false;
  foundDepth_ = 0;
  bound_ = -1;
  if (stage_ > 0) {
    // A way out that ends at depth d takes d + 1 moves: one shorter than
    // the minimum ends at minimum - 2 at the latest.
    bound_ = result_.minimum - 2;
    if (bound_ < 0) return false;
    if (onTheWay_[stage_]) {
      found_ = true;
      return false;
    }
  }
  MapModel walked(board_);
  if (stage_ > 0) walked.lstBlockList_.erase(walked.lstBlockList_.begin() + static_cast<std::ptrdiff_t>(stage_));
  if (!search_.Build(walked)) {
    Engine::Log::Error("VerdictSearch: BeginWalk() -> the board is outside the model");
    // As the solver's refusal: no way out for the board, and a car whose
    // board is refused counts as one that matters.
    found_ = stage_ > 0;
    return false;
  }
  const SearchBoard::Key start = search_.KeyOf(walked);
  const int expected = search_.ExpectedOf(start);
  if (expected == 1) {
    found_ = true;
    return false;
  }
  // Each car in the main car's way moves at least once.
  if (bound_ >= 0 && expected - 1 > bound_) return false;
  seen_.Clear();
  seen_.Insert(start);
  nodes_.assign(1, Node{start, 0, -1, static_cast<std::int16_t>(expected)});
  at_ = 0;
  depthEnd_ = 1;
  depth_ = 0;
  return true;
}

bool VerdictSearch::Walk(std::size_t& budget) {
  std::array<SearchBoard::Key, SearchBoard::kMaxChildren> children;
  for (;;) {
    if (at_ == depthEnd_) {
      if (depthEnd_ == nodes_.size()) return true;  // every configuration seen, none out
      depthEnd_ = nodes_.size();
      ++depth_;
    }
    if (budget == 0) return false;
    --budget;
    ++expanded_;
    const std::size_t parent = at_++;
    const Node node = nodes_[parent];
    // Moving the block moved last again reaches only configurations its
    // first move's source reached already.
    const int n = search_.Children(node.key, node.moved, children.data());
    const int childDepth = depth_ + 1;
    for (int m = 0; m < n; ++m) {
      const SearchBoard::Key child = children[static_cast<std::size_t>(m)];
      if (!seen_.Insert(child)) continue;
      const SearchBoard::Step step = search_.StepBetween(node.key, child);
      const int expected = search_.ExpectedAfter(node.key, node.expected, step);
      if (expected == 1) {
        found_ = true;
        foundDepth_ = childDepth;
        if (stage_ == 0) {
          onTheWay_.assign(board_.lstBlockList_.size(), false);
          onTheWay_[static_cast<std::size_t>(step.block)] = true;
          for (std::size_t at = parent; nodes_[at].moved >= 0; at = nodes_[at].parent) {
            onTheWay_[static_cast<std::size_t>(nodes_[at].moved)] = true;
          }
        }
        return true;
      }
      // Seen first at its least depth, it can be passed over for good.
      if (bound_ >= 0 && childDepth + expected - 1 > bound_) continue;
      nodes_.push_back(Node{child, static_cast<std::uint32_t>(parent), static_cast<std::int16_t>(step.block),
                            static_cast<std::int16_t>(expected)});
    }
  }
}

void VerdictSearch::EndWalk() {
  if (stage_ == 0) {
    result_.minimum = found_ ? foundDepth_ + 1 : 0;
    // A way out at the start moves no car.
    onTheWay_.resize(board_.lstBlockList_.size(), false);
  } else if (!found_) {
    result_.idleIds.push_back(board_.lstBlockList_[stage_].id_);
  }
  ++stage_;
  // Without a way out no car is called idle: one may be what makes it hopeless.
  if (result_.minimum <= 0 || stage_ >= board_.lstBlockList_.size()) {
    done_ = true;
    nodes_ = {};
  }
}

}  // namespace Data
