// The whole state space of one layout: every configuration reachable from a
// start by moves, and each one's distance to the nearest clear way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/search_board.h"

namespace LevelTools {

class StateSpace {
 public:
  using Key = Data::SearchBoard::Key;

  // Walks every configuration reachable from `start`, then measures each
  // one's distance (in moves) to the nearest configuration whose way is
  // clear, -1 when there is none. False, and no distances, when more than
  // `limit` configurations are reachable. The buffers are kept for the next
  // call, so one instance per thread serves any number of layouts.
  bool Explore(const Data::SearchBoard& board, Key start, std::size_t limit);

  std::size_t Size() const { return states_.size(); }
  std::span<const Key> States() const { return states_; }
  int Distance(std::size_t state) const { return distance_[state]; }
  // The configurations one move from `state`, as indices of States(), in
  // the order of SearchBoard::ForEachMove; each move gives one entry.
  std::span<const std::uint32_t> Neighbours(std::size_t state) const {
    return std::span<const std::uint32_t>(edges_).subspan(offsets_[state],
                                                           offsets_[state + 1] - offsets_[state]);
  }
  // The largest distance of a configuration that can reach a clear way;
  // -1 when none can.
  int MaxDistance() const { return maxDistance_; }
  // The expected number of slides a walker takes from the start, choosing
  // each time uniformly among the slides of where it stands, until the
  // main block's way is clear: how long a player who tries without a plan
  // stays lost. 0 when the start's way is clear, infinity when no
  // configuration has a clear way.
  double RandomWalkTime();
  // The smallest key of the space: with blocks in a fixed order, the one
  // name that every configuration of the space shares.
  Key SmallestKey() const { return smallest_; }

 private:
  // Index of `key` in states_, adding it when new; `added` tells which.
  std::uint32_t Intern(Key key, bool& added);
  void Grow();

  std::vector<Key> slots_;            // key + 1; 0 marks an empty slot
  std::vector<std::uint32_t> index_;  // states_ index of the key in the same slot
  std::vector<std::uint32_t> used_;   // occupied slots, cleared before the next walk
  int shift_ = 64;
  std::vector<Key> states_;
  std::vector<std::int8_t> expected_;
  std::vector<std::uint32_t> offsets_, edges_, frontier_;
  std::vector<std::int16_t> distance_;
  std::vector<double> time_, residual_, direction_, product_;
  int maxDistance_ = -1;
  Key smallest_ = 0;
};

}  // namespace LevelTools
