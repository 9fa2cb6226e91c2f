// Map making. A layout's configurations form a graph whose edges are single
// moves; one breadth-first pass from every clear-way configuration gives the
// exact minimum of all of them at once (StateSpace). Random layouts fill the
// easy and normal bands, one map per layout at a level chosen by the
// layout's number; hill-climbing chains with restarts mutate layouts
// towards larger minimums for the hard band. Every map is named by its state
// space and each name is shipped once. Every piece of work draws from its
// own seeded generator and results are merged in a fixed order, so threads
// never change the output.
#include "tools/level_generator.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include "engine/log/log.h"
#include "model/branch_and_bound.h"
#include "model/search_board.h"
#include "tools/cores.h"
#include "tools/state_space.h"

namespace LevelTools {
namespace {

using Data::Block;
using Data::MapFromPacked;
using Data::MapModel;
using Data::PackBlock;
using Data::SearchBoard;
using Key = SearchBoard::Key;
using Rng = std::mt19937_64;

constexpr int kMainRow = 2;
constexpr int kMinBlocks = 7;
constexpr int kMaxBlocks = 14;
constexpr int kEasyFrom = 4, kNormalFrom = 11, kHardFrom = 21;
constexpr std::size_t kEasyCount = 500, kNormalCount = 500, kHardCount = 500;
constexpr std::size_t kRandomCount = 1000, kRandomHard = 250, kRandomNormal = 400;

Rng SeededRng(std::uint64_t seed, std::uint64_t stream) {
  // splitmix64 of both, so neighbouring streams start far apart
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + stream + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return Rng(z ^ (z >> 31));
}

int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

std::size_t Pick(Rng& rng, std::size_t count) {
  return static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(count) - 1));
}

// One scratch space per thread: its buffers only grow.
StateSpace& ThreadSpace() {
  thread_local StateSpace space;
  return space;
}

// The first configuration of the explored space at `distance` moves from
// the exit: the order of States() makes the choice reproducible.
Key FirstAtDistance(const StateSpace& space, int distance) {
  for (std::size_t s = 0; s < space.Size(); ++s) {
    if (space.Distance(s) == distance) return space.States()[s];
  }
  return space.States().front();
}

std::vector<int> BlocksAt(const MapModel& layout, const SearchBoard& board, Key key) {
  std::vector<int> blocks;
  blocks.reserve(layout.lstBlockList_.size());
  for (std::size_t i = 0; i < layout.lstBlockList_.size(); ++i) {
    Block block = layout.lstBlockList_[i];
    int coord = board.CoordOf(key, static_cast<int>(i));
    if (block.type_ == Block::Type::Horizontal) {
      block.pos_.x = coord;
    } else {
      block.pos_.y = coord;
    }
    blocks.push_back(PackBlock(block));
  }
  return blocks;
}

// Main block first, then by what no move changes (orientation, length, the
// row or column a block slides in) and last by place along the axis: blocks
// that share a lane never pass each other, so every configuration of a
// space lists its blocks in the same order.
std::vector<int> CanonicalOrder(std::vector<int> blocks) {
  auto rank = [](int value) {
    Block b(value, false, 0);
    bool horizontal = b.type_ == Block::Type::Horizontal;
    return std::make_tuple(static_cast<int>(b.type_), b.len_, horizontal ? b.y() : b.x(),
                           horizontal ? b.x() : b.y());
  };
  if (blocks.size() > 1) {
    std::sort(blocks.begin() + 1, blocks.end(),
              [&](int a, int b) { return rank(a) < rank(b); });
  }
  return blocks;
}

// The name of the space of `blocks`; the start is state 0 of `space`.
std::vector<int> NameIn(const std::vector<int>& blocks, std::size_t limit, StateSpace& space) {
  if (blocks.empty()) return {};
  MapModel map = MapFromPacked(CanonicalOrder(blocks));
  SearchBoard board;
  if (map.lstBlockList_.size() != blocks.size() || !board.Build(map) ||
      !space.Explore(board, board.KeyOf(map), limit)) {
    return {};
  }
  return BlocksAt(map, board, space.SmallestKey());
}

// Drops blocks that do not change the minimum until every one matters.
std::vector<int> Prune(std::vector<int> blocks, int level) {
  for (std::size_t j = 1; j < blocks.size();) {
    std::vector<int> without = blocks;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(j));
    if (MinimumMoves(MapFromPacked(without)) == level) {
      blocks = std::move(without);
      j = 1;
    } else {
      ++j;
    }
  }
  return blocks;
}

bool PlaceRandomBlock(Rng& rng, MapModel& map, int id) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int len = Uniform(rng, 0, 9) < 7 ? 2 : 3;
    bool vertical = Uniform(rng, 0, 1) == 1;
    int x = Uniform(rng, 0, vertical ? 5 : 6 - len);
    int y = Uniform(rng, 0, vertical ? 6 - len : 5);
    if (!vertical && y == kMainRow) continue;  // nothing may lie across the main block's row
    Block block(x, y, vertical ? Block::Type::Vertical : Block::Type::Horizontal, len, id, false);
    if (map.AddBlock(block)) return true;
  }
  return false;
}

MapModel RandomLayout(Rng& rng, int fewest) {
  MapModel map;
  map.AddBlock(Block(Uniform(rng, 0, 3), kMainRow, Block::Type::Horizontal, 2, 0, true));
  int count = Uniform(rng, fewest, kMaxBlocks);
  for (int id = 1; id < count; ++id) {
    if (!PlaceRandomBlock(rng, map, id)) break;
  }
  return map;
}

MapModel Renumbered(std::vector<Block> blocks) {
  MapModel map;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].id_ = static_cast<int>(i);
    blocks[i].isMainObject_ = i == 0;
    map.lstBlockList_.push_back(blocks[i]);
  }
  return map;
}

// A block's neighbour: one lane over, or one cell longer or shorter.
bool Nudge(Rng& rng, MapModel& map) {
  int n = static_cast<int>(map.lstBlockList_.size());
  if (n < 2) return false;
  int victim = Uniform(rng, 1, n - 1);
  Block block = map.lstBlockList_[static_cast<std::size_t>(victim)];
  bool horizontal = block.type_ == Block::Type::Horizontal;
  switch (Uniform(rng, 0, 2)) {
    case 0: (horizontal ? block.pos_.y : block.pos_.x) -= 1; break;
    case 1: (horizontal ? block.pos_.y : block.pos_.x) += 1; break;
    default: block.len_ = block.len_ == 2 ? 3 : 2; break;
  }
  if (horizontal && block.y() == kMainRow) return false;
  if (!map.IsAbleLocateBlock(block)) return false;
  map.lstBlockList_[static_cast<std::size_t>(victim)] = block;
  return true;
}

// One mutation of a layout: move, add, take away or nudge a block.
MapModel MutateOnce(Rng& rng, const MapModel& layout) {
  std::vector<Block> blocks = layout.lstBlockList_;
  int n = static_cast<int>(blocks.size());
  int op = Uniform(rng, 0, 3);
  if (op == 1 && n < kMaxBlocks) {
    MapModel map = Renumbered(blocks);
    PlaceRandomBlock(rng, map, n);
    return map;
  }
  if (op == 2 && n > kMinBlocks) {
    blocks.erase(blocks.begin() + Uniform(rng, 1, n - 1));
    return Renumbered(blocks);
  }
  if (op == 3) {
    MapModel map = Renumbered(blocks);
    if (Nudge(rng, map)) return map;
  }
  if (n < 2) return Renumbered(blocks);
  blocks.erase(blocks.begin() + Uniform(rng, 1, n - 1));
  MapModel map = Renumbered(blocks);
  PlaceRandomBlock(rng, map, n - 1);
  return map;
}

MapModel Mutate(Rng& rng, const MapModel& layout, int times) {
  MapModel map = MutateOnce(rng, layout);
  for (int t = 1; t < times; ++t) map = MutateOnce(rng, map);
  return map;
}

struct Candidate {
  int level = 0;
  std::vector<int> blocks;
  std::vector<int> name;
};

// Turns a configuration into a candidate map, when it is one: every block
// mattering, a block count in range, a state space small enough to check.
bool Offer(const GeneratorOptions& options, const MapModel& layout, const SearchBoard& board,
           Key key, int distance, std::vector<Candidate>& out) {
  int level = distance + 1;
  std::vector<int> blocks = Prune(BlocksAt(layout, board, key), level);
  int n = static_cast<int>(blocks.size());
  if (n < kMinBlocks || n > kMaxBlocks) return false;
  std::vector<int> name = NameIn(blocks, options.componentLimit, ThreadSpace());
  if (name.empty()) return false;
  out.push_back({level, std::move(blocks), std::move(name)});
  return true;
}

// The level a random layout is asked for: every level of the easy and
// normal bands in turn, the scarce low end more often.
int TargetLevel(int index) {
  static constexpr int kCycle[] = {4, 4, 4, 4, 4, 4, 5, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13,
                                   14, 15, 16, 17, 18, 19, 20};
  return kCycle[static_cast<std::size_t>(index) % std::size(kCycle)];
}

// A random layout gives up to two maps at its target level. At low levels
// most blocks do not matter and pruning leaves too few, so many of the
// layout's configurations at that level are tried.
std::vector<Candidate> FromRandomLayout(const GeneratorOptions& options, int index, int target) {
  Rng rng = SeededRng(options.seed, static_cast<std::uint64_t>(index));
  MapModel layout = RandomLayout(rng, target <= 7 ? 11 : kMinBlocks);
  std::vector<Candidate> out;
  SearchBoard board;
  StateSpace& space = ThreadSpace();
  if (!board.Build(layout) || !space.Explore(board, board.KeyOf(layout), options.componentLimit)) {
    return out;
  }
  std::vector<Key> atTarget;
  for (std::size_t s = 0; s < space.Size(); ++s) {
    if (space.Distance(s) + 1 == target) atTarget.push_back(space.States()[s]);
  }
  std::shuffle(atTarget.begin(), atTarget.end(), rng);
  const std::size_t tries = target <= 7 ? 200 : 4;
  for (std::size_t t = 0; t < atTarget.size() && t < tries && out.size() < 2; ++t) {
    Offer(options, layout, board, atTarget[t], target - 1, out);
  }
  return out;
}

std::vector<Candidate> FromRandomLayout(const GeneratorOptions& options, int index) {
  return FromRandomLayout(options, index, TargetLevel(index));
}

// What a climbing chain offers from each layout it stands on: a map at a
// level drawn from offerFrom..offerTo, and the layout's hardest one when
// that is hardFrom or more.
struct ClimbOffers {
  int offerFrom = kNormalFrom;
  int offerTo = kHardFrom - 1;
  int hardFrom = kHardFrom;
};

// Climbs from a random layout to ever harder ones, taking any mutation that
// is no easier and mostly single ones, sometimes two or three at once. A
// chain that finds no new best for `patience` steps restarts: from its best
// layout shaken by several mutations, or from a fresh layout. Every layout
// it stands on in the hard band gives its hardest configuration.
std::vector<Candidate> Climb(const GeneratorOptions& options, int chain, const ClimbOffers& offers = {}) {
  Rng rng = SeededRng(options.seed ^ 0xC11B5ull, static_cast<std::uint64_t>(chain));
  MapModel current = RandomLayout(rng, 10);
  MapModel best(current);
  int currentScore = -1, bestScore = -1, sinceBest = 0;
  std::vector<Candidate> out;
  std::set<std::vector<int>> offered;
  SearchBoard board;
  StateSpace& space = ThreadSpace();
  for (int step = 0; step < options.climbSteps; ++step) {
    MapModel next;
    if (step == 0) {
      next = MapModel(current);
    } else if (++sinceBest > options.patience) {
      sinceBest = 0;
      currentScore = -1;
      next = Uniform(rng, 0, 1) == 0 ? Mutate(rng, best, Uniform(rng, 2, 4)) : RandomLayout(rng, 10);
    } else {
      next = Mutate(rng, current, Uniform(rng, 0, 5) == 0 ? Uniform(rng, 2, 3) : 1);
    }
    if (!board.Build(next) || !space.Explore(board, board.KeyOf(next), options.componentLimit)) {
      continue;
    }
    int score = space.MaxDistance();
    if (score < currentScore) continue;
    Key hardestKey = FirstAtDistance(space, score);
    std::vector<int> standingBlocks = BlocksAt(next, board, hardestKey);
    // Stand on the hardest configuration so the next mutation starts there.
    MapModel standing = MapFromPacked(standingBlocks);
    currentScore = score;
    if (score > bestScore) {
      bestScore = score;
      best = MapModel(standing);
      sinceBest = 0;
    }
    if (offered.insert(ConfigurationKey(standingBlocks)).second) {
      // A map of the offered band from the same layout first (pruning
      // usually makes it a space of its own), then the hardest one.
      int target = Uniform(rng, offers.offerFrom, offers.offerTo);
      std::vector<Key> atTarget;
      if (target <= score + 1) {
        for (std::size_t s = 0; s < space.Size(); ++s) {
          if (space.Distance(s) + 1 == target) atTarget.push_back(space.States()[s]);
        }
      }
      if (score + 1 >= offers.hardFrom) Offer(options, next, board, hardestKey, score, out);
      if (!atTarget.empty()) {
        Offer(options, next, board, atTarget[Pick(rng, atTarget.size())], target - 1, out);
      }
    }
    current = std::move(standing);
  }
  return out;
}

// Runs work(0) .. work(jobs - 1) on worker threads; each result lands in
// its own slot, so the order of the results never depends on the threads.
// A failed allocation in any worker stops them all and is thrown again
// here, on the calling thread.
template <class Result, class Work>
std::vector<Result> ParallelMap(int jobs, const GeneratorOptions& options, std::string_view stage, Work work) {
  std::vector<Result> results(static_cast<std::size_t>(std::max(jobs, 0)));
  std::atomic<int> next{0}, finished{0};
  std::atomic<bool> outOfMemory{false};
  auto worker = [&] {
    try {
      for (int i; (i = next.fetch_add(1)) < jobs;) {
        results[static_cast<std::size_t>(i)] = work(i);
        if (options.progress) options.progress(stage, finished.fetch_add(1) + 1, jobs);
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      next = jobs;
    }
  };
  const int wanted = WorkerCount(options.threads, jobs, WorkerBytes(options.componentLimit));
  std::vector<std::thread> pool;
  for (int t = 0; t < wanted; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error& e) {
      // The output does not depend on the number of threads: go on with fewer.
      Engine::Log::Warning(fmt::format("generate: cannot start worker thread {} of {} ({}); going on with {}",
                                       t + 1, wanted, e.what(), std::max(t, 1)));
      break;
    }
  }
  if (pool.empty()) worker();
  for (auto& thread : pool) thread.join();
  if (outOfMemory) throw std::bad_alloc();
  return results;
}

template <class Work>
std::vector<std::vector<Candidate>> RunParallel(int jobs, const GeneratorOptions& options, std::string_view stage,
                                               Work work) {
  return ParallelMap<std::vector<Candidate>>(jobs, options, stage, work);
}

constexpr int kDeepenFrom = 45;    // the maps whose neighbourhoods are walked
constexpr int kDeepenTarget = 47;  // the maps the walks keep
constexpr std::size_t kDeepenPerLevel = 10;
constexpr int kWalksPerStart = 6;
constexpr std::size_t kHardStartsPerSpace = 24;

// A walk along the ridge around one hard map: it moves on to any mutation
// that stays within two of the start (and at 45 or more) and offers every
// layout of 47 or more that it meets on the way, taken or not.
std::vector<Candidate> DeepenFrom(const GeneratorOptions& options, const GeneratedMap& start,
                                  int walk) {
  Rng rng = SeededRng(options.seed ^ 0xDEE9E4ull, static_cast<std::uint64_t>(walk));
  MapModel current = MapFromPacked(start.blocks);
  const int floor = std::max(kDeepenFrom, start.level - 2) - 1;  // as a distance
  std::vector<Candidate> out;
  std::set<std::vector<int>> offered;
  SearchBoard board;
  StateSpace& space = ThreadSpace();
  for (int step = 0; step < options.deepenSteps; ++step) {
    MapModel next = Mutate(rng, current, Uniform(rng, 0, 3) == 0 ? 2 : 1);
    if (!board.Build(next) || !space.Explore(board, board.KeyOf(next), options.componentLimit)) {
      continue;
    }
    int score = space.MaxDistance();
    if (score + 1 < kDeepenTarget && score < floor) continue;
    Key hardestKey = FirstAtDistance(space, score);
    std::vector<int> standingBlocks = BlocksAt(next, board, hardestKey);
    // Stand on the essential blocks only: mutations of blocks that do not
    // matter would lead back to the same space again and again.
    if (score >= floor) current = MapFromPacked(Prune(standingBlocks, score + 1));
    if (score + 1 >= kDeepenTarget && offered.insert(ConfigurationKey(standingBlocks)).second) {
      Offer(options, next, board, hardestKey, score, out);
    }
  }
  return out;
}

// The starts a state space of the hardest maps offers: the map's own,
// then other configurations of the space at kDeepenTarget or more (hardest
// first, at most `most` in all) in which every block matters and that are
// no corridor. Near-twins are a matter of starts, so a space whose own
// start is within one block of a kept map's may still be shipped from
// another of its configurations.
std::vector<GeneratedMap> HardStarts(const GeneratedMap& map, std::size_t limit, std::size_t most) {
  std::vector<GeneratedMap> out{map};
  std::vector<GeneratedMap> others;
  {
    StateSpace& space = ThreadSpace();
    MapModel canonical = MapFromPacked(CanonicalOrder(map.blocks));
    SearchBoard board;
    if (!board.Build(canonical) || !space.Explore(board, board.KeyOf(canonical), limit)) return out;
    std::vector<std::size_t> states;
    for (std::size_t s = 0; s < space.Size(); ++s) {
      if (space.Distance(s) + 1 >= kDeepenTarget) states.push_back(s);
    }
    std::stable_sort(states.begin(), states.end(),
                     [&](std::size_t a, std::size_t b) { return space.Distance(a) > space.Distance(b); });
    const std::vector<int> own = ConfigurationKey(map.blocks);
    for (std::size_t s : states) {
      std::vector<int> blocks = BlocksAt(canonical, board, space.States()[s]);
      if (ConfigurationKey(blocks) != own) others.push_back({space.Distance(s) + 1, std::move(blocks)});
    }
  }
  // The checks below walk spaces of their own.
  for (GeneratedMap& other : others) {
    if (out.size() >= most) break;
    SpaceFacts facts;
    if (!EveryBlockMatters(other.blocks, other.level) || !DescribeSpace(other.blocks, facts, limit) ||
        IsCorridor(facts)) {
      continue;
    }
    out.push_back(std::move(other));
  }
  return out;
}

using Buckets = std::map<int, std::vector<Candidate>>;

std::vector<GeneratedMap> Take(Buckets& buckets, int level, std::size_t count) {
  std::vector<GeneratedMap> out;
  auto it = buckets.find(level);
  if (it == buckets.end()) return out;
  auto& bucket = it->second;
  while (out.size() < count && !bucket.empty()) {
    out.push_back({bucket.back().level, std::move(bucket.back().blocks)});
    bucket.pop_back();
  }
  return out;
}

std::size_t Available(const Buckets& buckets, int from, int to) {
  std::size_t n = 0;
  for (const auto& [level, bucket] : buckets) {
    if (level >= from && level <= to) n += bucket.size();
  }
  return n;
}

// Takes `count` maps from the levels from..to, as evenly as the buckets allow.
std::vector<GeneratedMap> TakeBand(Buckets& buckets, int from, int to, std::size_t count) {
  std::vector<GeneratedMap> out;
  while (out.size() < count && Available(buckets, from, to) > 0) {
    for (int level = from; level <= to && out.size() < count; ++level) {
      auto one = Take(buckets, level, 1);
      for (auto& map : one) out.push_back(std::move(map));
    }
  }
  return out;
}

void Append(std::vector<GeneratedMap>& to, std::vector<GeneratedMap> from) {
  for (auto& map : from) to.push_back(std::move(map));
}

// The four files from the buckets of candidates: the random level (never
// above `randomAtMost`) one map of each level it covers first, then the hard, easy and normal levels as
// evenly over their levels as the buckets allow, then the rest of the
// random level. The graded files come sorted by level, the random one
// shuffled.
GeneratedLevels FillFiles(Buckets& buckets, Rng& rng, std::size_t easyCount,
                          int randomAtMost = std::numeric_limits<int>::max()) {
  for (auto& [level, bucket] : buckets) std::shuffle(bucket.begin(), bucket.end(), rng);

  GeneratedLevels levels;
  const int hardest = buckets.empty() ? 0 : buckets.rbegin()->first;
  // The random level covers every level from the first up to the highest
  // that still leaves the hard level two maps of it and of every hard level
  // below; it takes one of each of those first.
  int randomTop = kEasyFrom - 1;
  while (randomTop < std::min(hardest, randomAtMost)) {
    auto it = buckets.find(randomTop + 1);
    std::size_t need = randomTop + 1 >= kHardFrom ? 3 : 1;
    if (it == buckets.end() || it->second.size() < need) break;
    ++randomTop;
  }
  for (int level = kEasyFrom; level <= randomTop; ++level) Append(levels.random, Take(buckets, level, 1));
  // The hard level takes its maps as evenly over its levels as they allow,
  // so the scarce hardest ones all come in and the file ends with them.
  levels.hard = TakeBand(buckets, kHardFrom, hardest, kHardCount);
  levels.easy = TakeBand(buckets, kEasyFrom, kNormalFrom - 1, easyCount);
  levels.normal = TakeBand(buckets, kNormalFrom, kHardFrom - 1, kNormalCount);
  for (auto* graded : {&levels.easy, &levels.normal, &levels.hard}) {
    std::stable_sort(graded->begin(), graded->end(),
                     [](const GeneratedMap& a, const GeneratedMap& b) { return a.level < b.level; });
  }
  auto randomIn = [&](int from, int to) {
    std::size_t n = 0;
    for (const auto& map : levels.random) n += map.level >= from && map.level <= to ? 1 : 0;
    return n;
  };
  auto remaining = [](std::size_t want, std::size_t have) { return want > have ? want - have : 0; };
  Append(levels.random, TakeBand(buckets, kHardFrom, randomTop,
                                 remaining(kRandomHard, randomIn(kHardFrom, randomTop))));
  Append(levels.random, TakeBand(buckets, kNormalFrom, kHardFrom - 1,
                                 remaining(kRandomNormal, randomIn(kNormalFrom, kHardFrom - 1))));
  Append(levels.random, TakeBand(buckets, kEasyFrom, kNormalFrom - 1,
                                 remaining(kRandomCount, levels.random.size())));
  std::shuffle(levels.random.begin(), levels.random.end(), rng);
  return levels;
}

}  // namespace

std::vector<int> ConfigurationKey(const std::vector<int>& blocks) {
  std::vector<int> key = blocks;
  std::sort(key.begin(), key.end());
  return key;
}

std::vector<int> StateSpaceName(const std::vector<int>& blocks, std::size_t limit) {
  return NameIn(blocks, limit, ThreadSpace());
}

bool DescribeSpace(const std::vector<int>& blocks, SpaceFacts& facts, std::size_t limit) {
  StateSpace& space = ThreadSpace();
  facts = SpaceFacts{};
  facts.name = NameIn(blocks, limit, space);
  if (facts.name.empty()) return false;
  facts.size = space.Size();
  facts.minimum = space.Distance(0) + 1;
  facts.firstSlides = static_cast<int>(space.Neighbours(0).size());
  facts.walk = space.RandomWalkTime();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  int run = 0;
  for (std::size_t at = 0, from = kNone; space.Distance(at) > 0;) {
    std::size_t choices = 0, step = kNone;
    for (std::uint32_t next : space.Neighbours(at)) {
      if (next != from) ++choices;
      if (step == kNone && space.Distance(next) == space.Distance(at) - 1) step = next;
    }
    run = choices == 1 ? run + 1 : 0;
    facts.forcedRun = std::max(facts.forcedRun, run);
    from = at;
    at = step;
  }
  return true;
}

bool IsCorridor(const SpaceFacts& facts) {
  return facts.minimum >= kCorridorFrom && (facts.firstSlides == 1 || facts.forcedRun > kMostForced);
}

namespace {
// Length and orientation of a packed block.
int KindOf(int block) { return block / 1000 * 10 + block % 10; }

// The cells of a packed block, as bits of the 6x6 board.
std::uint64_t CellsOf(int block) {
  const int length = block / 1000, x = block / 100 % 10, y = block / 10 % 10;
  const bool vertical = block % 10 != 0;
  std::uint64_t cells = 0;
  for (int k = 0; k < length; ++k) cells |= std::uint64_t{1} << ((vertical ? y + k : y) * 8 + (vertical ? x : x + k));
  return cells;
}

// One block for another is one edit when the other is the same block
// elsewhere (moved) or another shape on some of its cells (reshaped).
bool OneEditApart(int block, int other) {
  return KindOf(block) == KindOf(other) || (CellsOf(block) & CellsOf(other)) != 0;
}
}  // namespace

void TwinIndex::Add(const std::vector<int>& blocks, int id) {
  const std::vector<int> whole = ConfigurationKey(blocks);
  whole_[whole].push_back(id);
  for (std::size_t j = 0; j < whole.size(); ++j) {
    std::vector<int> less = whole;
    less.erase(less.begin() + static_cast<std::ptrdiff_t>(j));
    less_[less].push_back({id, whole[j]});
  }
}

std::vector<int> TwinIndex::Twins(const std::vector<int>& blocks) const {
  std::vector<int> out;
  const std::vector<int> whole = ConfigurationKey(blocks);
  if (auto it = whole_.find(whole); it != whole_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  if (auto it = less_.find(whole); it != less_.end()) {  // theirs with one block more
    for (const auto& [id, block] : it->second) out.push_back(id);
  }
  for (std::size_t j = 0; j < whole.size(); ++j) {
    std::vector<int> less = whole;
    less.erase(less.begin() + static_cast<std::ptrdiff_t>(j));
    if (auto it = whole_.find(less); it != whole_.end()) {  // theirs with one block fewer
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
    if (auto it = less_.find(less); it != less_.end()) {  // theirs with this block moved or reshaped
      for (const auto& [id, block] : it->second) {
        if (block != whole[j] && OneEditApart(whole[j], block)) out.push_back(id);
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int BlockEdits(const std::vector<int>& blocks, const std::vector<int>& other, int most) {
  const std::vector<int> mine = ConfigurationKey(blocks), theirs = ConfigurationKey(other);
  std::vector<int> extra, missing;
  std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(extra));
  std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(missing));
  const int apart = static_cast<int>(std::max(extra.size(), missing.size()));
  if (apart > most) return most + 1;
  // Each pair of an extra and a missing block one edit apart saves an
  // edit; the sets are small here, so every pairing is tried.
  std::function<int(std::size_t, unsigned)> best = [&](std::size_t e, unsigned used) -> int {
    if (e == extra.size()) return 0;
    int pairs = best(e + 1, used);
    for (std::size_t m = 0; m < missing.size(); ++m) {
      if ((used >> m & 1u) == 0 && OneEditApart(extra[e], missing[m])) {
        pairs = std::max(pairs, 1 + best(e + 1, used | (1u << m)));
      }
    }
    return pairs;
  };
  return std::min(most + 1, static_cast<int>(extra.size() + missing.size()) - best(0, 0));
}

std::string TwinDifference(const std::vector<int>& blocks, const std::vector<int>& other) {
  const std::vector<int> mine = ConfigurationKey(blocks), theirs = ConfigurationKey(other);
  std::vector<int> extra, missing;
  std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(extra));
  std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(missing));
  if (extra.size() == 1 && missing.empty()) return fmt::format("block {} added", extra[0]);
  if (missing.size() == 1 && extra.empty()) return fmt::format("block {} taken away", missing[0]);
  if (missing.size() == 1 && extra.size() == 1 && OneEditApart(missing[0], extra[0])) {
    const bool moved = KindOf(missing[0]) == KindOf(extra[0]);
    return fmt::format("block {} {} {}", missing[0], moved ? "moved to" : "reshaped into", extra[0]);
  }
  return extra.empty() && missing.empty() ? "the same blocks" : "more than one block apart";
}

std::vector<std::vector<std::size_t>> Families(const std::vector<std::vector<int>>& maps) {
  std::vector<std::size_t> parent(maps.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t i = 0; i < maps.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (BlockEdits(maps[i], maps[j], kFamilyEdits) <= kFamilyEdits) parent[root(i)] = root(j);
    }
  }
  std::map<std::size_t, std::vector<std::size_t>> byRoot;
  for (std::size_t i = 0; i < maps.size(); ++i) byRoot[root(i)].push_back(i);
  std::vector<std::vector<std::size_t>> out;
  for (auto& [r, members] : byRoot) out.push_back(std::move(members));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::size_t> CurveOrder(const std::vector<CurvePoint>& points) {
  std::vector<std::size_t> left(points.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  std::stable_sort(left.begin(), left.end(), [&](std::size_t a, std::size_t b) { return points[a].walk < points[b].walk; });
  std::size_t last = points.size();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (last == points.size() || std::tie(points[i].minimum, points[i].walk) > std::tie(points[last].minimum, points[last].walk)) {
      last = i;
    }
  }
  if (last != points.size()) left.erase(std::find(left.begin(), left.end(), last));
  std::multiset<int> minimums;
  for (std::size_t i : left) minimums.insert(points[i].minimum);
  std::vector<std::size_t> order;
  int run = 0, previous = std::numeric_limits<int>::min();
  while (!left.empty()) {
    const int ceiling = *minimums.begin() + kStepBack;
    // The highest minimum must not be left to end the file in one long
    // run: when its maps outnumber what the others can still break up, one
    // of them comes now.
    const int top = *minimums.rbegin();
    const std::size_t topLeft = minimums.count(top), othersLeft = minimums.size() - topLeft;
    // Half a run a map of another minimum: they seldom come one at a time.
    const bool topNow = top <= ceiling && 2 * topLeft > static_cast<std::size_t>(kLongestRun) * (othersLeft + 1);
    auto fits = [&](std::size_t i) { return points[i].minimum <= ceiling && (!topNow || points[i].minimum == top); };
    auto pick = std::find_if(left.begin(), left.end(), [&](std::size_t i) {
      return fits(i) && (points[i].minimum != previous || run < kLongestRun);
    });
    if (pick == left.end() && topNow) {
      pick = std::find_if(left.begin(), left.end(), [&](std::size_t i) {
        return points[i].minimum <= ceiling && points[i].minimum != previous;
      });
    }
    if (pick == left.end()) pick = std::find_if(left.begin(), left.end(), fits);
    const std::size_t i = *pick;
    left.erase(pick);
    minimums.erase(minimums.find(points[i].minimum));
    run = points[i].minimum == previous ? run + 1 : 1;
    previous = points[i].minimum;
    order.push_back(i);
  }
  if (last != points.size()) order.push_back(last);
  // A run still too long (the file's end leaves no other minimum) takes in
  // the nearest map before it of a minimum within kStepBack of the run's,
  // each such map moved once.
  std::set<std::size_t> moved;
  for (std::size_t i = 0, start = 0; i < order.size(); ++i) {
    if (i > 0 && points[order[i]].minimum != points[order[i - 1]].minimum) start = i;
    if (i - start < static_cast<std::size_t>(kLongestRun)) continue;
    const int minimum = points[order[i]].minimum;
    std::size_t j = start;
    while (j > 0 && (points[order[j - 1]].minimum == minimum || points[order[j - 1]].minimum < minimum - kStepBack ||
                     moved.contains(order[j - 1]))) {
      --j;
    }
    if (j == 0) break;
    const std::size_t donor = order[j - 1];
    moved.insert(donor);
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(j - 1));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(i - 1), donor);
    start = i;
  }
  return order;
}

std::vector<std::size_t> ChooseAlongCurve(const std::vector<CurvePoint>& points, const std::map<int, std::size_t>& count,
                                          double from, double to) {
  std::map<int, std::vector<std::size_t>> byMinimum;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (count.contains(points[i].minimum)) byMinimum[points[i].minimum].push_back(i);
  }
  std::vector<std::size_t> out;
  if (byMinimum.empty()) return out;
  for (auto& [minimum, ids] : byMinimum) {
    std::stable_sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) { return points[a].walk < points[b].walk; });
  }
  auto logWalk = [&](std::size_t i) { return std::log(std::max(points[i].walk, 1.0)); };
  auto quantile = [&](const std::vector<std::size_t>& ids, double q) {
    return logWalk(ids[std::min(ids.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ids.size())))]);
  };
  const double low = quantile(byMinimum.begin()->second, from), high = quantile(byMinimum.rbegin()->second, to);
  std::size_t total = 0;
  for (const auto& [minimum, n] : count) total += n;
  std::size_t place = 0;
  for (const auto& [minimum, n] : count) {
    auto it = byMinimum.find(minimum);
    const std::size_t firstPlace = place;
    place += n;
    if (it == byMinimum.end()) continue;
    const std::vector<std::size_t>& ids = it->second;
    if (ids.size() <= n) {
      out.insert(out.end(), ids.begin(), ids.end());
      continue;
    }
    std::vector<double> target(n);
    for (std::size_t k = 0; k < n; ++k) {
      target[k] = low + (high - low) * (static_cast<double>(firstPlace + k) + 0.5) / static_cast<double>(total);
    }
    // cost[i][k]: the least distance matching the first k targets to k of
    // the first i points, both in rising order.
    const std::size_t m = ids.size();
    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<double> cost((m + 1) * (n + 1), kNever);
    auto at = [&](std::size_t i, std::size_t k) -> double& { return cost[i * (n + 1) + k]; };
    for (std::size_t i = 0; i <= m; ++i) at(i, 0) = 0;
    for (std::size_t i = 1; i <= m; ++i) {
      for (std::size_t k = 1; k <= std::min(i, n); ++k) {
        at(i, k) = std::min(at(i - 1, k), at(i - 1, k - 1) + std::abs(logWalk(ids[i - 1]) - target[k - 1]));
      }
    }
    for (std::size_t i = m, k = n; k > 0; --i) {
      if (at(i, k) != at(i - 1, k)) {
        out.push_back(ids[i - 1]);
        --k;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<GeneratedMap> LessonMaps() {
  // Board rows count from the bottom; the main block's row is 2 and the
  // exit is at the right edge. Each map differs from every other one by
  // more than one block edit, and every car in it matters. The order is a
  // learner's: the goal, then one car in the way, then a truck, then a car
  // that others hold, each step one new idea.
  return {
      // The final slide alone: drag the main block out.
      {1, {2020}},
      // One car in the way, free to go either way.
      {2, {2120, 2421}},
      // A car by the exit that needs two cells up, or one down.
      {2, {2220, 2511}},
      // A truck that only the top of its column clears the way for.
      {2, {2220, 3401}},
      // A truck that may move one cell down and still be in the way.
      {2, {2320, 3511}},
      // By the wall, the cars that hold the one in the way can only move
      // away from the exit.
      {3, {2020, 2521, 2440, 3310}},
      // The car in the way is held on both sides: move either car that holds it.
      {3, {2020, 2321, 2310, 2240}},
      // The truck must go up, past a car that moves towards the exit.
      {3, {2120, 3301, 2330}},
      // The car in the way must go down: above it waits a car that cannot move.
      {3, {2220, 2411, 2400, 2441}},
      // The truck needs the top of its column, and a car stands there.
      {3, {2120, 3411, 2450}},
  };
}

GeneratedLevels CurveLevels(const GeneratedLevels& levels, const std::vector<GeneratedMap>& more,
                            const std::vector<GeneratedMap>& keep, const GeneratorOptions& options,
                            std::vector<GeneratedMap>* spare) {
  // The candidates in the order they are kept when two are near-twins: the
  // lessons, the hardest maps, then the files as they were and `more`.
  const std::vector<GeneratedMap> lessons = LessonMaps();
  std::vector<GeneratedMap> candidates;
  std::vector<bool> checked;  // shipped before: its blocks all matter
  for (const auto* file : {&levels.easy, &levels.normal, &levels.hard, &levels.random}) {
    for (const GeneratedMap& map : *file) {
      if (map.level > 3) candidates.push_back(map), checked.push_back(true);
    }
  }
  for (const GeneratedMap& map : more) {
    if (map.level > 3) candidates.push_back(map), checked.push_back(false);
  }
  auto facts = ParallelMap<SpaceFacts>(static_cast<int>(candidates.size()), options, "space facts", [&](int i) {
    const GeneratedMap& map = candidates[static_cast<std::size_t>(i)];
    SpaceFacts described;
    if (!DescribeSpace(map.blocks, described, options.componentLimit) || described.minimum != map.level ||
        IsCorridor(described) || (!checked[static_cast<std::size_t>(i)] && !EveryBlockMatters(map.blocks, map.level))) {
      described = SpaceFacts{};
    }
    return described;
  });
  std::set<std::vector<int>> names;
  TwinIndex kept;
  for (const GeneratedMap& map : keep) {
    names.insert(StateSpaceName(map.blocks));
    kept.Add(map.blocks, -1);
  }
  for (const GeneratedMap& map : lessons) {
    names.insert(StateSpaceName(map.blocks));
    kept.Add(map.blocks, -1);
  }
  struct Kept {
    GeneratedMap map;
    double walk;
  };
  std::map<int, std::vector<Kept>> byMinimum;
  // The hardest first, each from the start of its space that founds a
  // family of its own when one does (the configurations of 47 or more
  // that HardStarts offers), else from one that is no near-twin.
  std::vector<std::size_t> top;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].level >= kTopFrom && !facts[i].name.empty() && !names.contains(facts[i].name)) top.push_back(i);
  }
  std::stable_sort(top.begin(), top.end(), [&](std::size_t a, std::size_t b) { return candidates[a].level > candidates[b].level; });
  auto starts = ParallelMap<std::vector<GeneratedMap>>(static_cast<int>(top.size()), options, "hardest starts", [&](int k) {
    return HardStarts(candidates[top[static_cast<std::size_t>(k)]], options.componentLimit, kHardStartsPerSpace);
  });
  std::vector<std::vector<int>> topKept;
  for (std::size_t k = 0; k < top.size(); ++k) {
    const std::size_t i = top[k];
    if (!names.insert(facts[i].name).second) continue;
    const GeneratedMap* pick = nullptr;
    for (int pass = 0; pass < 2 && !pick; ++pass) {
      for (const GeneratedMap& start : starts[k]) {
        if (!kept.Twins(start.blocks).empty()) continue;
        const bool apart = std::all_of(topKept.begin(), topKept.end(), [&](const std::vector<int>& other) {
          return BlockEdits(start.blocks, other, kFamilyEdits) > kFamilyEdits;
        });
        if (apart || pass == 1) {
          pick = &start;
          break;
        }
      }
    }
    if (!pick) continue;
    SpaceFacts described;
    if (!DescribeSpace(pick->blocks, described, options.componentLimit)) continue;
    kept.Add(pick->blocks, static_cast<int>(i));
    topKept.push_back(pick->blocks);
    byMinimum[pick->level].push_back({*pick, described.walk});
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].level >= kTopFrom) continue;
    if (facts[i].name.empty() || !names.insert(facts[i].name).second) continue;
    if (!kept.Twins(candidates[i].blocks).empty()) continue;
    kept.Add(candidates[i].blocks, static_cast<int>(i));
    byMinimum[candidates[i].level].push_back({candidates[i], facts[i].walk});
  }

  GeneratedLevels out;
  out.easy = lessons;
  const std::pair<const std::vector<GeneratedMap>*, std::vector<GeneratedMap>*> graded[] = {
      {&levels.easy, &out.easy}, {&levels.normal, &out.normal}, {&levels.hard, &out.hard}};
  for (const auto& [before, after] : graded) {
    std::map<int, std::size_t> count;
    for (const GeneratedMap& map : *before) {
      if (map.level > 3) ++count[map.level];
    }
    if (before == &levels.hard) {
      for (const auto& [minimum, list] : byMinimum) {
        if (minimum >= kTopFrom) count[minimum] = list.size();
      }
      for (auto it = count.begin(); it != count.end();) {
        it = it->first >= kTopFrom && !byMinimum.contains(it->first) ? count.erase(it) : std::next(it);
      }
    }
    std::vector<CurvePoint> points;
    std::vector<std::pair<int, std::size_t>> where;
    for (const auto& [minimum, n] : count) {
      auto it = byMinimum.find(minimum);
      if (it == byMinimum.end()) continue;
      for (std::size_t k = 0; k < it->second.size(); ++k) {
        points.push_back({minimum, it->second[k].walk});
        where.emplace_back(minimum, k);
      }
    }
    std::size_t wanted = 0;
    for (const auto& [minimum, n] : count) wanted += n;
    std::vector<std::size_t> chosen = ChooseAlongCurve(points, count);
    std::vector<bool> in(points.size(), false), dropped(points.size(), false);
    for (std::size_t i : chosen) in[i] = true;
    // Each minimum's middle walk time, which a map brought in should meet.
    auto middleOf = [&](int minimum) {
      std::vector<double> walks;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (in[i] && points[i].minimum == minimum) walks.push_back(std::log(std::max(points[i].walk, 1.0)));
      }
      std::sort(walks.begin(), walks.end());
      return walks.empty() ? std::optional<double>() : std::optional<double>(walks[walks.size() / 2]);
    };
    // The spare map nearest the middle of `minimum` (of any minimum when
    // none is given), or none.
    auto bestSpare = [&](std::optional<int> minimum) {
      std::optional<std::size_t> best;
      double bestOff = 0;
      std::map<int, std::optional<double>> middles;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (in[i] || dropped[i] || (minimum && points[i].minimum != *minimum)) continue;
        auto [it, added] = middles.try_emplace(points[i].minimum);
        if (added) it->second = middleOf(points[i].minimum);
        if (!it->second) continue;
        const double off = std::abs(std::log(std::max(points[i].walk, 1.0)) - *it->second);
        if (!best || off < bestOff) best = i, bestOff = off;
      }
      return best;
    };
    auto ordered = [&] {
      std::vector<std::size_t> ids;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (in[i]) ids.push_back(i);
      }
      std::vector<CurvePoint> chosenPoints;
      for (std::size_t i : ids) chosenPoints.push_back(points[i]);
      std::vector<std::size_t> inOrder;
      for (std::size_t c : CurveOrder(chosenPoints)) inOrder.push_back(ids[c]);
      return inOrder;
    };
    // A map that falls below half the one before it is an outlier of its
    // minimum here: it gives way to the spare map of its minimum nearest
    // that minimum's middle, or, when it is one of the hardest, the map
    // before it does. Each map goes once.
    for (int round = 0; round < 400; ++round) {
      const std::vector<std::size_t> now = ordered();
      std::optional<std::size_t> outlier;
      for (std::size_t k = 1; k < now.size() && !outlier; ++k) {
        if (points[now[k]].walk >= points[now[k - 1]].walk / 2) continue;
        if (points[now[k]].minimum < kTopFrom) {
          outlier = now[k];
        } else if (points[now[k - 1]].minimum < kTopFrom) {
          outlier = now[k - 1];
        }
      }
      if (!outlier) break;
      in[*outlier] = false;
      dropped[*outlier] = true;
      if (auto best = bestSpare(points[*outlier].minimum)) in[*best] = true;
    }
    // A file short of its count takes the spare maps that fit best.
    for (std::size_t have = std::count(in.begin(), in.end(), true); have < wanted; ++have) {
      auto best = bestSpare(std::nullopt);
      if (!best) break;
      in[*best] = true;
    }
    chosen = ordered();
    for (std::size_t i : chosen) {
      const auto& [minimum, k] = where[i];
      after->push_back(byMinimum[minimum][k].map);
    }
    // What is taken is gone from the candidates; the rest stay for the
    // random file.
    std::set<std::pair<int, std::size_t>> taken;
    for (std::size_t i : chosen) taken.insert(where[i]);
    for (auto& [minimum, list] : byMinimum) {
      std::vector<Kept> rest;
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (!taken.contains({minimum, k})) rest.push_back(std::move(list[k]));
      }
      list = std::move(rest);
    }
  }
  // The random file: its counts per minimum from what is left, the missing
  // ones from the nearest minimum that has maps to spare, in a shuffled
  // order as before.
  std::map<int, std::size_t> randomCount;
  for (const GeneratedMap& map : levels.random) ++randomCount[map.level];
  for (const auto& [minimum, n] : randomCount) {
    for (std::size_t k = 0; k < n; ++k) {
      for (int away = 0; away < 100; ++away) {
        auto take = [&](int level) {
          auto it = byMinimum.find(level);
          if (it == byMinimum.end() || it->second.empty() || level >= kTopFrom) return false;
          out.random.push_back(std::move(it->second.back().map));
          it->second.pop_back();
          return true;
        };
        if (take(minimum + away) || (away > 0 && take(minimum - away))) break;
      }
    }
  }
  Rng rng = SeededRng(options.seed, 0xC0E5ull);
  std::shuffle(out.random.begin(), out.random.end(), rng);
  if (spare) {
    for (auto& [minimum, list] : byMinimum) {
      for (Kept& k : list) spare->push_back(std::move(k.map));
    }
  }
  return out;
}

std::vector<GeneratedMap> CurvePool(const std::vector<GeneratedMap>& pool, std::size_t fixedDays,
                                    const std::vector<GeneratedMap>& spare, const std::vector<DayBand>& days,
                                    const GeneratorOptions& options) {
  fixedDays = std::min({fixedDays, pool.size(), days.size()});
  std::vector<GeneratedMap> out(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(fixedDays));
  TwinIndex kept;
  std::set<std::vector<int>> names;
  for (const GeneratedMap& map : out) {
    kept.Add(map.blocks, -1);
    names.insert(StateSpaceName(map.blocks, options.componentLimit));
  }
  int lowest = std::numeric_limits<int>::max(), highest = 0;
  for (std::size_t d = fixedDays; d < days.size(); ++d) {
    lowest = std::min(lowest, days[d].lo);
    highest = std::max(highest, days[d].hi);
  }
  std::vector<GeneratedMap> candidates(pool.begin() + static_cast<std::ptrdiff_t>(fixedDays), pool.end());
  candidates.insert(candidates.end(), spare.begin(), spare.end());
  std::erase_if(candidates, [&](const GeneratedMap& map) { return map.level < lowest || map.level > highest; });
  auto facts = ParallelMap<SpaceFacts>(static_cast<int>(candidates.size()), options, "space facts", [&](int i) {
    SpaceFacts described;
    const GeneratedMap& map = candidates[static_cast<std::size_t>(i)];
    if (!DescribeSpace(map.blocks, described, options.componentLimit) || described.minimum != map.level ||
        IsCorridor(described)) {
      described = SpaceFacts{};
    }
    return described;
  });
  std::vector<CurvePoint> points;
  std::vector<std::size_t> from;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (facts[i].name.empty() || !names.insert(facts[i].name).second) continue;
    if (!kept.Twins(candidates[i].blocks).empty()) continue;
    kept.Add(candidates[i].blocks, static_cast<int>(i));
    points.push_back({candidates[i].level, facts[i].walk});
    from.push_back(i);
  }
  // Each band's days, spread evenly over its minimums.
  std::map<std::pair<int, int>, std::vector<std::size_t>> daysOf;
  for (std::size_t d = fixedDays; d < days.size(); ++d) daysOf[{days[d].lo, days[d].hi}].push_back(d);
  std::map<int, std::size_t> count;
  for (const auto& [band, list] : daysOf) {
    const auto width = static_cast<std::size_t>(band.second - band.first + 1);
    for (int level = band.first; level <= band.second; ++level) {
      count[level] += list.size() / width + (static_cast<std::size_t>(level - band.first) < list.size() % width ? 1 : 0);
    }
  }
  std::vector<std::size_t> chosen = ChooseAlongCurve(points, count);
  // A band short of maps at some minimum takes more of its others, those
  // nearest the band's middle walk time first.
  std::set<std::size_t> taken(chosen.begin(), chosen.end());
  std::map<std::pair<int, int>, std::vector<std::size_t>> mapsOf;
  for (std::size_t c : chosen) {
    for (const auto& [band, list] : daysOf) {
      if (points[c].minimum >= band.first && points[c].minimum <= band.second) mapsOf[band].push_back(c);
    }
  }
  Rng rng = SeededRng(options.seed, 0xDA1C0ull);
  out.resize(days.size());
  std::size_t filled = days.size();
  for (auto& [band, list] : daysOf) {
    std::vector<std::size_t>& maps = mapsOf[band];
    if (maps.size() < list.size()) {
      std::vector<double> walks;
      for (std::size_t c : maps) walks.push_back(std::log(std::max(points[c].walk, 1.0)));
      std::sort(walks.begin(), walks.end());
      const double middle = walks.empty() ? 0 : walks[walks.size() / 2];
      std::vector<std::size_t> others;
      for (std::size_t c = 0; c < points.size(); ++c) {
        if (!taken.contains(c) && points[c].minimum >= band.first && points[c].minimum <= band.second) others.push_back(c);
      }
      std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
        return std::abs(std::log(std::max(points[a].walk, 1.0)) - middle) <
               std::abs(std::log(std::max(points[b].walk, 1.0)) - middle);
      });
      for (std::size_t c : others) {
        if (maps.size() >= list.size()) break;
        maps.push_back(c);
        taken.insert(c);
      }
    }
    std::sort(maps.begin(), maps.end());
    std::shuffle(maps.begin(), maps.end(), rng);
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (k < maps.size()) {
        out[list[k]] = candidates[from[maps[k]]];
      } else {
        filled = std::min(filled, list[k]);
      }
    }
  }
  out.resize(filled);
  return out;
}

GeneratedLevels ShapeLevels(const GeneratedLevels& pool, const GeneratorOptions& options) {
  std::vector<GeneratedMap> candidates = LessonMaps();
  const std::size_t lessons = candidates.size();
  std::vector<GeneratedMap> hardest;
  for (const auto* file : {&pool.easy, &pool.normal, &pool.hard, &pool.random}) {
    for (const GeneratedMap& map : *file) {
      candidates.push_back(map);
      if (map.level >= kDeepenFrom) hardest.push_back(map);
    }
  }
  // More of the same search, on streams the stages before did not use.
  auto layouts = RunParallel(options.shapeLayouts, options, "more layouts",
                             [&](int i) { return FromRandomLayout(options, options.layouts + i); });
  auto climbs = RunParallel(options.shapeClimbs, options, "more climbs",
                            [&](int i) { return Climb(options, options.climbs + i); });
  GeneratorOptions walking = options;
  walking.deepenSteps = options.shapeWalkSteps;
  constexpr int kShapeWalks = 1 << 24;
  auto walks = RunParallel(static_cast<int>(hardest.size()) * kWalksPerStart, options, "more walks", [&](int i) {
    return DeepenFrom(walking, hardest[static_cast<std::size_t>(i / kWalksPerStart)], kShapeWalks + i);
  });
  for (auto* results : {&layouts, &climbs, &walks}) {
    for (auto& list : *results) {
      for (auto& candidate : list) candidates.push_back({candidate.level, std::move(candidate.blocks)});
    }
  }
  auto facts = ParallelMap<SpaceFacts>(static_cast<int>(candidates.size()), options, "space facts", [&](int i) {
    SpaceFacts described;
    if (!DescribeSpace(candidates[static_cast<std::size_t>(i)].blocks, described, options.componentLimit)) {
      described = SpaceFacts{};
    }
    return described;
  });

  // One map per state space, no corridors.
  std::vector<std::size_t> fit;
  std::set<std::vector<int>> names;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const SpaceFacts& f = facts[i];
    if (f.name.empty() || f.minimum != candidates[i].level || IsCorridor(f)) continue;
    if (!names.insert(f.name).second) continue;
    fit.push_back(i);
  }
  // Kept one by one, no candidate within one block of a kept one: the
  // lessons first, then from the hardest level down, so that the scarce
  // hardest maps go first; among those, the ones with fewest near-twins
  // first, which leaves room for more of them.
  TwinIndex all;
  for (std::size_t i : fit) all.Add(candidates[i].blocks, static_cast<int>(i));
  std::vector<std::size_t> twins(candidates.size(), 0);
  for (std::size_t i : fit) {
    if (candidates[i].level >= kDeepenFrom) twins[i] = all.Twins(candidates[i].blocks).size();
  }
  std::stable_sort(fit.begin(), fit.end(), [&](std::size_t a, std::size_t b) {
    const bool lessonA = a < lessons, lessonB = b < lessons;
    if (lessonA != lessonB) return lessonA;
    if (lessonA) return a < b;
    return std::make_tuple(-candidates[a].level, twins[a], a) < std::make_tuple(-candidates[b].level, twins[b], b);
  });
  // The spaces of the hardest maps may start elsewhere than their own start.
  std::vector<std::size_t> hardestFit;
  for (std::size_t i : fit) {
    if (candidates[i].level >= kDeepenTarget) hardestFit.push_back(i);
  }
  auto starts = ParallelMap<std::vector<GeneratedMap>>(
      static_cast<int>(hardestFit.size()), options, "hardest starts", [&](int k) {
        return HardStarts(candidates[hardestFit[static_cast<std::size_t>(k)]], options.componentLimit,
                          kHardStartsPerSpace);
      });
  std::map<std::size_t, std::vector<GeneratedMap>> startsOf;
  for (std::size_t k = 0; k < hardestFit.size(); ++k) startsOf[hardestFit[k]] = std::move(starts[k]);

  TwinIndex kept;
  Buckets buckets;
  std::map<std::vector<int>, double> walkOf;
  std::vector<GeneratedMap> lessonMaps;
  for (std::size_t i : fit) {
    auto alternatives = startsOf.find(i);
    const std::vector<GeneratedMap> own{candidates[i]};
    const std::vector<GeneratedMap>& tries = alternatives == startsOf.end() ? own : alternatives->second;
    auto start = std::find_if(tries.begin(), tries.end(),
                              [&](const GeneratedMap& map) { return kept.Twins(map.blocks).empty(); });
    if (start == tries.end()) continue;
    kept.Add(start->blocks, static_cast<int>(i));
    walkOf[start->blocks] = facts[i].walk;
    if (i < lessons) {
      lessonMaps.push_back(*start);
    } else {
      buckets[start->level].push_back({start->level, start->blocks, facts[i].name});
    }
  }
  Rng rng = SeededRng(options.seed, 0x5A4E5ull);
  // The hard level keeps every map of the hardest ones.
  GeneratedLevels levels = FillFiles(buckets, rng, kEasyCount - std::min(kEasyCount, lessonMaps.size()),
                                     kDeepenTarget - 1);
  for (auto* graded : {&levels.easy, &levels.normal, &levels.hard}) {
    std::vector<CurvePoint> points;
    for (const GeneratedMap& map : *graded) points.push_back({map.level, walkOf[map.blocks]});
    std::vector<GeneratedMap> ordered;
    for (std::size_t i : CurveOrder(points)) ordered.push_back(std::move((*graded)[i]));
    *graded = std::move(ordered);
  }
  levels.easy.insert(levels.easy.begin(), lessonMaps.begin(), lessonMaps.end());
  return levels;
}

bool EveryBlockMatters(const std::vector<int>& blocks, int level) {
  return Data::BlocksThatDoNotMatter(MapFromPacked(blocks), level, true).empty();
}

std::size_t UsableMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  std::size_t usable = pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
                                                 : std::numeric_limits<std::size_t>::max();
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      usable = std::min<std::size_t>(usable, limit.rlim_cur);
    }
  }
  std::ifstream group("/sys/fs/cgroup/memory.max");
  if (std::size_t bytes = 0; group >> bytes) usable = std::min(usable, bytes);
  return usable;
}

std::size_t WorkerBytes(std::size_t componentLimit) {
  // A walk stops once it holds more than the limit, having added at most
  // one configuration's moves (14 blocks, 4 each way) past it. Each
  // configuration costs its hash slots (at most four of 12 bytes), its key,
  // distance and offsets, and up to 56 edges of 4 bytes, every buffer at up
  // to twice its use as it grows.
  constexpr std::size_t kBytesPerConfiguration = 4 * 12 + 2 * (8 + 1 + 4 + 4 + 2 + 4) + 2 * 56 * 4;
  constexpr std::size_t kStackAndArena = (8u + 64u) << 20;
  const std::size_t configurations = std::min(componentLimit, std::size_t{1} << 32) + 56;
  return configurations * kBytesPerConfiguration + kStackAndArena;
}

int WorkerCount(int requested, int jobs, std::size_t bytesPerWorker) {
  int threads = requested > 0 ? requested : UsableCores();
  if (bytesPerWorker > 0) {
    // Half for the workers; the rest holds the results and the program.
    const std::size_t fit = UsableMemoryBytes() / 2 / bytesPerWorker;
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), std::max<std::size_t>(fit, 1)));
  }
  return std::max(1, std::min({threads, jobs, kMaxThreads}));
}

GeneratedLevels GenerateLevels(const GeneratorOptions& options) {
  return ShapeLevels(DeepenLevels(SearchLevels(options), options), options);
}

GeneratedLevels DeepenLevels(GeneratedLevels levels, const GeneratorOptions& options) {
  std::vector<const GeneratedMap*> all;
  for (const auto* file : {&levels.easy, &levels.normal, &levels.hard, &levels.random}) {
    for (const GeneratedMap& map : *file) all.push_back(&map);
  }
  auto names = ParallelMap<std::vector<int>>(static_cast<int>(all.size()), options, "state spaces", [&](int i) {
    return StateSpaceName(all[static_cast<std::size_t>(i)]->blocks, options.componentLimit);
  });
  std::set<std::vector<int>> shipped(names.begin(), names.end());
  std::vector<GeneratedMap> starts;
  for (const auto* file : {&levels.hard, &levels.random}) {
    for (const GeneratedMap& map : *file) {
      if (map.level >= kDeepenFrom) starts.push_back(map);
    }
  }
  // Several short walks from each start find more than one long one.
  auto walks = RunParallel(static_cast<int>(starts.size()) * kWalksPerStart, options, "walks",
                           [&](int i) {
                             return DeepenFrom(options, starts[static_cast<std::size_t>(i / kWalksPerStart)], i);
                           });
  // New spaces in walk order, at most a few per level.
  std::map<int, std::vector<GeneratedMap>> found;
  for (auto& list : walks) {
    for (auto& candidate : list) {
      if (found[candidate.level].size() >= kDeepenPerLevel) continue;
      if (!shipped.insert(candidate.name).second) continue;
      found[candidate.level].push_back({candidate.level, std::move(candidate.blocks)});
    }
  }
  // Each takes the place of the last map of the hard level's most crowded
  // level (the lowest of those on a tie).
  for (auto& [level, maps] : found) {
    for (GeneratedMap& map : maps) {
      std::map<int, int> counts;
      for (const GeneratedMap& hard : levels.hard) ++counts[hard.level];
      auto crowded = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      });
      if (crowded == counts.end() || crowded->first >= kDeepenFrom) break;
      int drop = crowded->first;
      auto last = std::find_if(levels.hard.rbegin(), levels.hard.rend(),
                               [drop](const GeneratedMap& hard) { return hard.level == drop; });
      levels.hard.erase(std::next(last).base());
      levels.hard.push_back(std::move(map));
    }
  }
  std::stable_sort(levels.hard.begin(), levels.hard.end(),
                   [](const GeneratedMap& a, const GeneratedMap& b) { return a.level < b.level; });
  return levels;
}

GeneratedLevels SearchLevels(const GeneratorOptions& options) {
  auto fromLayouts = RunParallel(options.layouts, options, "layouts",
                                 [&](int i) { return FromRandomLayout(options, i); });
  auto fromClimbs = RunParallel(options.climbs, options, "climbs",
                                [&](int i) { return Climb(options, i); });

  // One map per state space, the first offered in job order.
  std::set<std::vector<int>> seen;
  Buckets buckets;
  for (auto* results : {&fromLayouts, &fromClimbs}) {
    for (auto& list : *results) {
      for (auto& candidate : list) {
        if (!seen.insert(candidate.name).second) continue;
        buckets[candidate.level].push_back(std::move(candidate));
      }
    }
  }
  Rng rng = SeededRng(options.seed, 0xF11E5ull);
  return FillFiles(buckets, rng, kEasyCount);
}

std::string LevelFileText(const std::vector<GeneratedMap>& maps) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < maps.size(); ++i) {
    text += fmt::format("{{\"level\": {}, \"map\": [{}]}}{}\n", maps[i].level,
                        fmt::join(maps[i].blocks, ", "), i + 1 < maps.size() ? "," : "");
  }
  text += "]\n";
  return text;
}

bool WriteLevelFiles(const GeneratedLevels& levels, const std::filesystem::path& folder,
                     std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("cannot create {}: {}", folder.string(), ec.message());
    return false;
  }
  const std::pair<const char*, const std::vector<GeneratedMap>*> files[] = {
      {"easy_level.json", &levels.easy},
      {"normal_level.json", &levels.normal},
      {"hard_level.json", &levels.hard},
      {"random_level.json", &levels.random}};
  for (const auto& [name, maps] : files) {
    if (!WriteLevelFile(folder / name, *maps, error)) return false;
  }
  return true;
}

bool WriteLevelFile(const std::filesystem::path& path, const std::vector<GeneratedMap>& maps, std::string& error) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << LevelFileText(maps);
    out.flush();
    if (!out) {
      error = fmt::format("cannot write {}", temporary.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = fmt::format("cannot replace {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

namespace {

// Streams of the daily pool's search, far past any the level files use.
constexpr int kDailyStreams = 1 << 26;
// Random layouts seldom reach more than this; climbs offer the levels from
// here on.
constexpr int kClimbFrom = 12;

}  // namespace

std::vector<GeneratedMap> GenerateDailyPool(const GeneratorOptions& options, const std::vector<GeneratedMap>& shipped,
                                            const std::vector<DayBand>& days) {
  int lowest = std::numeric_limits<int>::max(), highest = 0;
  for (const DayBand& band : days) {
    lowest = std::min(lowest, band.lo);
    highest = std::max(highest, band.hi);
  }
  if (days.empty()) return {};
  // Random layouts for the bands up to kHardFrom - 1, each asked for the
  // levels in turn; climbs for the rest.
  const int layoutTop = std::min(highest, kClimbFrom - 1);
  const int layoutSpan = std::max(layoutTop - lowest + 1, 1);
  auto layouts = RunParallel(options.layouts, options, "layouts", [&](int i) {
    return FromRandomLayout(options, kDailyStreams + i, lowest + i % layoutSpan);
  });
  // A third of the chains offer the levels below the hard band, the rest
  // the hard band's, which fewer layouts on a chain's way reach.
  const int middleChains = options.climbs / 3;
  const ClimbOffers middle{.offerFrom = std::max(lowest, kClimbFrom),
                           .offerTo = std::max(std::min(highest, kHardFrom - 1), kClimbFrom),
                           .hardFrom = std::numeric_limits<int>::max()};
  const ClimbOffers hard{.offerFrom = std::max(lowest, kHardFrom),
                         .offerTo = std::max(highest, kHardFrom),
                         .hardFrom = std::numeric_limits<int>::max()};
  auto climbs = RunParallel(options.climbs, options, "climbs", [&](int i) {
    return Climb(options, kDailyStreams + i, i < middleChains ? middle : hard);
  });
  std::vector<Candidate> candidates;
  for (auto* results : {&layouts, &climbs}) {
    for (auto& list : *results) {
      for (auto& candidate : list) {
        if (candidate.level >= lowest && candidate.level <= highest) candidates.push_back(std::move(candidate));
      }
    }
  }
  auto facts = ParallelMap<SpaceFacts>(static_cast<int>(candidates.size()), options, "space facts", [&](int i) {
    SpaceFacts described;
    if (!DescribeSpace(candidates[static_cast<std::size_t>(i)].blocks, described, options.componentLimit)) {
      described = SpaceFacts{};
    }
    return described;
  });
  // The shipped maps' spaces and starts are taken already.
  auto shippedNames = ParallelMap<std::vector<int>>(static_cast<int>(shipped.size()), options, "shipped spaces",
                                                    [&](int i) {
                                                      return StateSpaceName(shipped[static_cast<std::size_t>(i)].blocks,
                                                                            options.componentLimit);
                                                    });
  std::set<std::vector<int>> names(shippedNames.begin(), shippedNames.end());
  TwinIndex kept;
  for (std::size_t i = 0; i < shipped.size(); ++i) kept.Add(shipped[i].blocks, -1 - static_cast<int>(i));
  Buckets buckets;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const SpaceFacts& f = facts[i];
    if (f.name.empty() || f.minimum != candidates[i].level || IsCorridor(f)) continue;
    if (!names.insert(f.name).second) continue;
    buckets[candidates[i].level].push_back(std::move(candidates[i]));
  }
  Rng rng = SeededRng(options.seed, 0xDA11Full);
  for (auto& [level, bucket] : buckets) std::shuffle(bucket.begin(), bucket.end(), rng);
  // Day by day, each band's levels in turn; a map within one block of one
  // taken before is passed over.
  std::map<std::pair<int, int>, int> nextLevel;
  std::vector<GeneratedMap> pool;
  for (const DayBand& band : days) {
    int& level = nextLevel.try_emplace({band.lo, band.hi}, band.lo).first->second;
    bool found = false;
    for (int tried = 0; tried <= band.hi - band.lo && !found; ++tried) {
      auto& bucket = buckets[level];
      level = level == band.hi ? band.lo : level + 1;
      while (!bucket.empty() && !found) {
        Candidate candidate = std::move(bucket.back());
        bucket.pop_back();
        if (!kept.Twins(candidate.blocks).empty()) continue;
        kept.Add(candidate.blocks, static_cast<int>(pool.size()));
        pool.push_back({candidate.level, std::move(candidate.blocks)});
        found = true;
      }
    }
    if (!found) break;
  }
  return pool;
}

}  // namespace LevelTools
