// Walking a layout's configurations: one pass collects them and their single
// moves as a graph, one breadth-first pass from every clear-way
// configuration gives the exact minimum of all of them at once.
#include "tools/state_space.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace LevelTools {
namespace {
// Numbers the configurations reachable from a start and measures how many moves each is from a
// clear way. Explore passes each key to Intern, a hash table with linear probing that gives it an
// index in states_; that list is also the queue of the walk. The moves are stored as one flat edge
// list with offsets per state. A second pass then spreads distances outwards from the clear
// configurations along those edges, which relies on every move having a move back.
constexpr int kStartBits = 12;
// Fibonacci hashing: the top bits of the product depend on every key bit.
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
}  // namespace

void StateSpace::Grow() {
  const std::size_t size = slots_.empty() ? std::size_t{1} << kStartBits : slots_.size() * 2;
  slots_.assign(size, 0);
  index_.resize(size);
  used_.clear();
  // The size is a power of two, and the shift keeps just enough top bits to index it: 4096 slots
  // give 64 - 12 = 52.
  shift_ = 64 - std::countr_zero(size);
  for (std::uint32_t i = 0; i < states_.size(); ++i) {
    const Key stored = states_[i] + 1;
    std::size_t slot = static_cast<std::size_t>((stored * kMix) >> shift_);
    while (slots_[slot] != 0) slot = (slot + 1) & (size - 1);
    slots_[slot] = stored;
    index_[slot] = i;
    used_.push_back(static_cast<std::uint32_t>(slot));
  }
}

std::uint32_t StateSpace::Intern(Key key, bool& added) {
  // Keeps the table at most half full, so probing always meets an empty slot. With 4096 slots the
  // 2049th key doubles it. It must come before the slot is computed, because growing moves every
  // key.
  if ((states_.size() + 1) * 2 > slots_.size()) Grow();
  const Key stored = key + 1;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((stored * kMix) >> shift_);
  for (;;) {
    const Key here = slots_[slot];
    if (here == stored) {
      added = false;
      return index_[slot];
    }
    if (here == 0) break;
    slot = (slot + 1) & mask;
  }
  const auto index = static_cast<std::uint32_t>(states_.size());
  slots_[slot] = stored;
  index_[slot] = index;
  used_.push_back(static_cast<std::uint32_t>(slot));
  states_.push_back(key);
  added = true;
  return index;
}

bool StateSpace::Explore(const Data::SearchBoard& board, Key start, std::size_t limit) {
  // Clears just the slots the last walk filled, so a small layout stays cheap after a large one.
  for (std::uint32_t slot : used_) slots_[slot] = 0;
  used_.clear();
  states_.clear();
  expected_.clear();
  offsets_.clear();
  edges_.clear();
  distance_.clear();
  maxDistance_ = -1;
  bool added = false;
  Intern(start, added);
  expected_.push_back(static_cast<std::int8_t>(board.ExpectedOf(start)));
  for (std::size_t s = 0; s < states_.size(); ++s) {
    offsets_.push_back(static_cast<std::uint32_t>(edges_.size()));
    board.ForEachMove(states_[s], expected_[s], [&](int, int, Key child, int h) {
      bool isNew = false;
      const std::uint32_t index = Intern(child, isNew);
      // Pushed only for new keys, so expected_ stays in step with states_.
      if (isNew) expected_.push_back(static_cast<std::int8_t>(h));
      edges_.push_back(index);
      return true;
    });
    // Tested after all moves of a state, so the list can pass the limit by that state's new
    // children.
    if (states_.size() > limit) return false;
  }
  // The closing offset lets the last state's edges end at offsets_[s + 1] like the others.
  offsets_.push_back(static_cast<std::uint32_t>(edges_.size()));
  smallest_ = *std::min_element(states_.begin(), states_.end());
  distance_.assign(states_.size(), -1);
  frontier_.clear();
  for (std::uint32_t s = 0; s < states_.size(); ++s) {
    if (expected_[s] == 1) {
      distance_[s] = 0;
      frontier_.push_back(s);
    }
  }
  // All clear configurations start in the queue at distance 0, so the first visit to a state gives
  // its minimum. States never visited keep -1.
  for (std::size_t f = 0; f < frontier_.size(); ++f) {
    const std::uint32_t s = frontier_[f];
    const auto next = static_cast<std::int16_t>(distance_[s] + 1);
    maxDistance_ = std::max<int>(maxDistance_, distance_[s]);
    for (std::uint32_t e = offsets_[s]; e < offsets_[s + 1]; ++e) {
      if (distance_[edges_[e]] < 0) {
        distance_[edges_[e]] = next;
        frontier_.push_back(edges_[e]);
      }
    }
  }
  return true;
}

double StateSpace::RandomWalkTime() {
  if (states_.empty() || distance_[0] == 0) return 0;
  if (maxDistance_ < 0) return std::numeric_limits<double>::infinity();
  // Moves undo one another, so the walk's graph is undirected and the
  // times off the clear configurations solve L t = d: L is the graph's
  // Laplacian with the clear configurations' rows and columns taken away,
  // d the degrees. L is symmetric positive definite on a connected space,
  // so conjugate gradients solve it, preconditioned by the degrees; the
  // clear configurations simply keep t = 0 and take no part.
  const std::size_t n = states_.size();
  auto degree = [&](std::size_t s) { return static_cast<double>(offsets_[s + 1] - offsets_[s]); };
  auto open = [&](std::size_t s) { return distance_[s] > 0; };
  time_.assign(n, 0.0);
  residual_.assign(n, 0.0);
  direction_.assign(n, 0.0);
  product_.assign(n, 0.0);
  double rz = 0, bz = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (!open(s)) continue;
    residual_[s] = degree(s);
    direction_[s] = 1.0;  // the residual over the degree
    rz += residual_[s];
  }
  bz = rz;
  // The precision of doubles on the longest spaces is reached long before.
  const std::size_t most = 20 * n + 1000;
  for (std::size_t step = 0; step < most && rz > 1e-24 * bz; ++step) {
    double pAp = 0;
    for (std::size_t s = 0; s < n; ++s) {
      if (!open(s)) continue;
      double sum = degree(s) * direction_[s];
      for (std::uint32_t e = offsets_[s]; e < offsets_[s + 1]; ++e) sum -= direction_[edges_[e]];
      product_[s] = sum;
      pAp += direction_[s] * sum;
    }
    const double alpha = rz / pAp;
    double next = 0;
    for (std::size_t s = 0; s < n; ++s) {
      if (!open(s)) continue;
      time_[s] += alpha * direction_[s];
      residual_[s] -= alpha * product_[s];
      next += residual_[s] * residual_[s] / degree(s);
    }
    const double beta = next / rz;
    rz = next;
    for (std::size_t s = 0; s < n; ++s) {
      if (open(s)) direction_[s] = residual_[s] / degree(s) + beta * direction_[s];
    }
  }
  return time_[0];
}

}  // namespace LevelTools
