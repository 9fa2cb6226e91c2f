// The minimum by the solver, and each car's part in it.
#include "model/puzzle_minimum.h"

#include "model/branch_and_bound.h"

namespace Data {

int MinimumMoves(const MapModel& map) {
  BranchAndBound solver;
  if (!solver.FindPath(map) || !solver.result_) return 0;
  return solver.result_->currentValue + 1;
}

std::vector<int> BlocksThatDoNotMatter(const MapModel& map, int minimum, bool firstOnly) {
  std::vector<int> idle;
  // With a minimum of 0, even a trial that returns 0 would pass the >= test below.
  if (minimum <= 0) return idle;
  for (std::size_t j = 1; j < map.lstBlockList_.size(); ++j) {
    // Each trial starts from a fresh copy, so j keeps meaning the same index in the caller's list.
    MapModel without(map);
    without.lstBlockList_.erase(without.lstBlockList_.begin() + static_cast<std::ptrdiff_t>(j));
    if (MinimumMoves(without) >= minimum) {
      idle.push_back(static_cast<int>(j));
      if (firstOnly) break;
    }
  }
  return idle;
}

}  // namespace Data
