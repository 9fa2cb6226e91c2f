// Solve times against the plain breadth-first yardstick, map by map: maps
// written out here (so figures compare across regenerations of the level
// files: a short one, deep ones and the widest search spaces shipped today)
// and a few shipped maps by place. Each iteration solves the map with the
// solver and then with the yardstick; the row's time is the solver's, and
// its counters give both times, their ratio (above 1: the solver is the
// faster), the configurations expanded and the cost of each (ns/expansion,
// the cost per state), and the most configurations the solver's set held at
// once (held).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/plain_bfs.h"
#include "bench/shipped_maps.h"
#include "engine/log/log.h"
#include "model/branch_and_bound.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<SolverBench::ShippedLevel>& Shipped() {
  static const std::vector<SolverBench::ShippedLevel> levels = [] {
    std::vector<std::string> faults;
    return SolverBench::LoadShippedLevels(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels",
                                          faults);
  }();
  return levels;
}

// The map with the largest minimum of the file (the last one wins a tie).
const Data::MapModel* Hardest(const Data::LevelData& level) {
  const Data::MapModel* hardest = nullptr;
  for (const Data::MapModel& map : level.lstMapList_) {
    if (hardest == nullptr || map.minCompleteCnt_ >= hardest->minCompleteCnt_) hardest = &map;
  }
  return hardest;
}

void Compare(benchmark::State& state, const Data::MapModel& map) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  SolverBench::PlainBfs bfs;
  double ours = 0, yard = 0;
  std::size_t expanded = 0, tried = 0, visited = 0, held = 0, bfsExpanded = 0;
  int moves = -1, bfsMoves = -1;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Data::BranchAndBound solver;
    const bool found = solver.FindPath(map);
    const Clock::time_point middle = Clock::now();
    // The yardstick's solution is its moves, as the solver's is its result.
    const bool bfsFound = bfs.Solve(map);
    const std::vector<Data::Path> bfsPath = bfs.Moves();
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    yard += std::chrono::duration<double>(end - middle).count();
    expanded = solver.ExpandedCount();
    tried = solver.TriedCount();
    visited = solver.VisitedCount();
    held = solver.HeldPeak();
    bfsExpanded = bfs.ExpandedCount();
    moves = found ? solver.result_->currentValue : -1;
    bfsMoves = bfsFound ? static_cast<int>(bfsPath.size()) : -1;
  }
  if (moves != bfsMoves) state.SkipWithError("the solver and the yardstick disagree");
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / runs * 1e6;
  state.counters["bfs_us"] = yard / runs * 1e6;
  state.counters["bfs/ours"] = yard / ours;
  state.counters["expansions"] = static_cast<double>(expanded);
  state.counters["ns/expansion"] = expanded == 0 ? 0 : ours / runs * 1e9 / double(expanded);
  state.counters["tried/expansion"] = expanded == 0 ? 0 : double(tried) / double(expanded);
  state.counters["configurations"] = static_cast<double>(visited);
  // The most of them the solver's set held at once.
  state.counters["held"] = static_cast<double>(held);
  state.counters["bfs_expansions"] = static_cast<double>(bfsExpanded);
  state.counters["minimum"] = moves + 1;
}

void Fixed(benchmark::State& state, std::vector<int> blocks) {
  Compare(state, Data::MapFromPacked(blocks));
}

// A shipped map by file and place; index -1 is the file's hardest.
void Shipped(benchmark::State& state, const char* file, int index) {
  for (const SolverBench::ShippedLevel& shipped : Shipped()) {
    if (shipped.name != file) continue;
    const auto& maps = shipped.level.lstMapList_;
    if (index >= static_cast<int>(maps.size()) || maps.empty()) break;
    Compare(state, index < 0 ? *Hardest(shipped.level) : maps[static_cast<std::size_t>(index)]);
    return;
  }
  state.SkipWithError("no such shipped map");
}

#define GRIDLOCK_SOLVER_BENCH(kind, name, ...)   \
  BENCHMARK_CAPTURE(kind, name, __VA_ARGS__)     \
      ->UseManualTime()                          \
      ->Unit(benchmark::kMicrosecond)

// A 3-move search (minimum 4); a 46 whose search visits 6,657
// configurations; two 48s and the widest spaces shipped when this was
// written (random maps 371 and 786, 53,547 and 58,334 configurations).
GRIDLOCK_SOLVER_BENCH(Fixed, three_moves, std::vector<int>{2020, 2200, 2130, 2140, 2400, 2211, 2101});
GRIDLOCK_SOLVER_BENCH(Fixed, minimum_46,
                      std::vector<int>{2020, 3200, 2110, 2150, 2030, 2311, 2350, 2331, 2440, 3411,
                                       2501, 2001, 2521, 2221});
GRIDLOCK_SOLVER_BENCH(Fixed, minimum_48_a,
                      std::vector<int>{2220, 2110, 2011, 2141, 3401, 2340, 2501, 3000, 2301, 2250,
                                       2231, 2030, 2450});
GRIDLOCK_SOLVER_BENCH(Fixed, minimum_48_b,
                      std::vector<int>{2120, 3300, 2311, 3511, 2340, 2141, 2330, 2030, 2041, 2201,
                                       2231});
GRIDLOCK_SOLVER_BENCH(Fixed, wide_12,
                      std::vector<int>{2120, 2231, 2110, 2440, 2200, 2450, 3411, 2041, 2331, 2511,
                                       2250});
GRIDLOCK_SOLVER_BENCH(Fixed, wide_13,
                      std::vector<int>{2220, 2440, 2231, 2200, 2450, 2341, 2401, 3501, 2210, 2000,
                                       2021});
GRIDLOCK_SOLVER_BENCH(Shipped, easy_first, "easy_level", 0);
GRIDLOCK_SOLVER_BENCH(Shipped, easy_last, "easy_level", 499);
GRIDLOCK_SOLVER_BENCH(Shipped, normal_middle, "normal_level", 250);
GRIDLOCK_SOLVER_BENCH(Shipped, normal_last, "normal_level", 499);
GRIDLOCK_SOLVER_BENCH(Shipped, hard_first, "hard_level", 0);
GRIDLOCK_SOLVER_BENCH(Shipped, hard_middle, "hard_level", 250);
GRIDLOCK_SOLVER_BENCH(Shipped, hard_hardest, "hard_level", -1);

}  // namespace
