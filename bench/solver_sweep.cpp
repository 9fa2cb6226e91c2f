// Every shipped map through the solver and through the plain breadth-first
// yardstick: the total, the median and the slowest five. The same program
// runs on the desktop and, built to WebAssembly, in the browser.
//
//   solver_sweep [--oracle] [LEVEL_FOLDER]
//
// One pass over all maps, each solved once, gives the cold total. Then each
// map is solved again in five batches of at least a third of a millisecond,
// or twenty steps of the clock where it is coarser (a browser's moves in
// steps of 0.1 ms), for its own time, the best batch's: those give the
// median and the slowest five. Exits 1 when a
// map's solution disagrees with its file's minimum or with the yardstick.
// With --oracle (desktop only) every map is also solved by the step-by-step
// search of the tests, and the solver's moves and log lines must be its to
// the letter; that takes a few minutes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/plain_bfs.h"
#include "bench/shipped_maps.h"
#include "engine/log/log.h"
#include "model/branch_and_bound.h"
#ifndef __EMSCRIPTEN__
#include "tests/model/reference_solver.h"
#include "tests/support/log_capture.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct MapRun {
  const char* file = nullptr;
  std::size_t index = 0;
  const Data::MapModel* map = nullptr;
  int moves = -1;  // the solver's moves, -1 when it found none
  std::size_t configurations = 0, expansions = 0, bfsExpansions = 0;
  double ours = 0, bfs = 0;  // seconds per solve
};

// The time of one solve: the best of five batches, each of solves until
// `budget` seconds have passed, so that a moment of load on a shared
// machine counts as little as it can.
constexpr int kBatches = 5;
// Where the solves' results go, so that none is left out as unused.
volatile std::size_t sink = 0;

template <class Solve>
double TimeOf(Solve&& solve, double budget) {
  double best = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    int runs = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      sink = sink + solve();
      ++runs;
      elapsed = Seconds(Clock::now() - start);
    } while (elapsed < budget);
    if (batch == 0 || elapsed / runs < best) best = elapsed / runs;
  }
  return best;
}

// The smallest step the clock takes: a browser's may be a tenth of a
// millisecond.
double ClockStep() {
  double step = 1;
  for (int i = 0; i < 20; ++i) {
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    while (now == start) now = Clock::now();
    step = std::min(step, Seconds(now - start));
  }
  return step;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
#ifdef GRIDLOCK_SOURCE_DIR
  std::string folder = std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels";
#else
  std::string folder = "/levels";
#endif
  bool oracle = false;
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]) == "--oracle") {
      oracle = true;
    } else {
      folder = argv[a];
    }
  }
  std::vector<std::string> faults;
  std::vector<SolverBench::ShippedLevel> levels = SolverBench::LoadShippedLevels(folder, faults);
  for (const std::string& fault : faults) std::printf("level file %s\n", fault.c_str());

  std::vector<MapRun> runs;
  std::string files;
  for (const SolverBench::ShippedLevel& shipped : levels) {
    files += (files.empty() ? "" : ", ") + shipped.name + " " +
             std::to_string(shipped.level.lstMapList_.size());
    for (std::size_t i = 0; i < shipped.level.lstMapList_.size(); ++i) {
      runs.push_back({shipped.name.c_str(), i, &shipped.level.lstMapList_[i]});
    }
  }
  std::printf("solver sweep: %zu shipped maps (%s)\n", runs.size(), files.c_str());
  if (runs.empty()) return 1;

  // The cold pass: each map once, the solver first and then the yardstick,
  // each in a pass of its own so that neither finds the other's memory warm.
  SolverBench::PlainBfs bfs;
  int faultsFound = 0;
  const Clock::time_point oursStart = Clock::now();
  for (MapRun& run : runs) {
    Data::BranchAndBound solver;
    if (solver.FindPath(*run.map)) run.moves = solver.result_->currentValue;
    run.configurations = solver.VisitedCount();
    run.expansions = solver.ExpandedCount();
  }
  const double oursCold = Seconds(Clock::now() - oursStart);
  const Clock::time_point bfsStart = Clock::now();
  for (MapRun& run : runs) {
    const bool found = bfs.Solve(*run.map);
    const int bfsMoves = found ? static_cast<int>(bfs.Moves().size()) : -1;
    run.bfsExpansions = bfs.ExpandedCount();
    if (run.moves + 1 != run.map->minCompleteCnt_ || bfsMoves != run.moves) {
      std::printf("FAULT %s map %zu: minimum %d, solver %d moves, yardstick %d\n", run.file,
                  run.index, run.map->minCompleteCnt_, run.moves + 1, bfsMoves + 1);
      ++faultsFound;
    }
  }
  const double bfsCold = Seconds(Clock::now() - bfsStart);

  if (oracle) {
#ifdef __EMSCRIPTEN__
    std::printf("FAULT --oracle is for the desktop\n");
    ++faultsFound;
#else
    int agreed = 0;
    for (const MapRun& run : runs) {
      TestSupport::LogCapture log;
      Data::BranchAndBound solver;
      const bool found = solver.FindPath(*run.map);
      const std::vector<std::string> lines = log.Texts();
      log.Clear();
      const auto reference = TestSupport::ReferenceFindPath(*run.map);
      if (found != reference.has_value() || lines != log.Texts() ||
          (found && solver.result_->bestPathList_ != *reference)) {
        std::printf("FAULT %s map %zu: not the step-by-step search's moves and lines\n", run.file,
                    run.index);
        ++faultsFound;
      } else {
        ++agreed;
      }
    }
    std::printf("step-by-step search: the same moves and log lines on %d of %zu maps\n", agreed,
                runs.size());
#endif
  }

  // Each batch lasts at least twenty steps of the clock, so that its steps
  // cost a batch at most 5 % of its time.
  const double step = ClockStep();
  const double budget = std::max(1e-3 / 3, 20 * step);
  std::printf("clock step %.1f us, each of %d batches a map at least %.2f ms\n", step * 1e6, kBatches,
              budget * 1e3);
  std::size_t expansions = 0, bfsExpansions = 0;
  for (MapRun& run : runs) {
    run.ours = TimeOf(
        [&] {
          Data::BranchAndBound solver;
          return solver.FindPath(*run.map) ? solver.result_->bestPathList_.size() : 0;
        },
        budget);
    // The yardstick's solution is its moves, as the solver's is its result.
    run.bfs = TimeOf([&] { return bfs.Solve(*run.map) ? bfs.Moves().size() : 0; }, budget);
    expansions += run.expansions;
    bfsExpansions += run.bfsExpansions;
  }
  std::vector<double> ours, yard;
  double oursSum = 0, bfsSum = 0;
  for (const MapRun& run : runs) {
    ours.push_back(run.ours);
    yard.push_back(run.bfs);
    oursSum += run.ours;
    bfsSum += run.bfs;
  }

  std::printf("%-26s %12s %12s %9s\n", "", "solver", "plain BFS", "BFS/ours");
  std::printf("%-26s %9.1f ms %9.1f ms %9.2f\n", "total, one cold pass", oursCold * 1e3,
              bfsCold * 1e3, bfsCold / oursCold);
  std::printf("%-26s %9.1f ms %9.1f ms %9.2f\n", "total of per-map times", oursSum * 1e3,
              bfsSum * 1e3, bfsSum / oursSum);
  std::printf("%-26s %9.1f us %9.1f us %9.2f\n", "median map", Median(ours) * 1e6,
              Median(yard) * 1e6, Median(yard) / Median(ours));
  std::printf("%-26s %12zu %12zu\n", "expansions", expansions, bfsExpansions);
  std::printf("%-26s %9.1f ns %9.1f ns\n", "per expansion", oursSum * 1e9 / double(expansions),
              bfsSum * 1e9 / double(bfsExpansions));

  std::vector<const MapRun*> slowest;
  for (const MapRun& run : runs) slowest.push_back(&run);
  const std::size_t shown = std::min<std::size_t>(5, slowest.size());
  std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown),
                    slowest.end(), [](const MapRun* a, const MapRun* b) { return a->ours > b->ours; });
  std::printf("slowest %zu:\n", shown);
  std::printf("  %-13s %5s %7s %14s %10s %10s %10s %9s %13s\n", "file", "map", "minimum",
              "configurations", "expansions", "solver ms", "BFS ms", "BFS/ours", "ns/expansion");
  for (std::size_t i = 0; i < shown; ++i) {
    const MapRun& run = *slowest[i];
    std::printf("  %-13s %5zu %7d %14zu %10zu %10.2f %10.2f %9.2f %13.1f\n", run.file, run.index,
                run.map->minCompleteCnt_, run.configurations, run.expansions, run.ours * 1e3,
                run.bfs * 1e3, run.bfs / run.ours, run.ours * 1e9 / double(run.expansions));
  }
  std::printf("sweep %s\n", faultsFound == 0 && faults.empty() ? "done" : "FAILED");
  return faultsFound == 0 && faults.empty() ? 0 : 1;
}
