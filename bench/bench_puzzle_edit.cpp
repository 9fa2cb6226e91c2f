// What one change in the editor costs: the solver's verdict (the minimum,
// then one search per car for which cars do not matter) on the hardest map
// of each shipped file, read in as a puzzle being edited, and on a board
// the editor's tray has filled with cars that do not matter; then, over
// every one-cell move of a car on the hardest shipped maps and the
// published puzzles, each change's cost as a frame feels it (median, p90,
// max): the whole verdict in the frame as the editor once had it, the
// verdict's own search, a frame's share of it when spread over frames, and
// the frame's part when it runs on the verdict's thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/shipped_maps.h"
#include "engine/log/log.h"
#include "model/puzzle_code.h"
#include "model/puzzle_edit.h"
#include "model/verdict_search.h"
#include "model/verdict_worker.h"
#include "tests/model/published_puzzles.h"

namespace {

// The Frames pace's share, as the editor sets it.
constexpr std::size_t kFrameBudget = 2000;

const std::vector<SolverBench::ShippedLevel>& Shipped() {
  static const std::vector<SolverBench::ShippedLevel> levels = [] {
    std::vector<std::string> faults;
    return SolverBench::LoadShippedLevels(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels", faults);
  }();
  return levels;
}

void Verdict(benchmark::State& state, const Data::PuzzleEdit& edit, bool sliced) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  Data::EditFeedback feedback;
  for (auto _ : state) {
    if (sliced) {
      Data::VerdictSearch search(edit.Board());
      search.Advance(~std::size_t{0});
      feedback = search.Result();
    } else {
      feedback = edit.Feedback();
    }
    benchmark::DoNotOptimize(feedback.minimum);
  }
  state.counters["minimum"] = feedback.minimum;
  state.counters["cars"] = static_cast<double>(edit.Board().lstBlockList_.size());
  state.counters["idle"] = static_cast<double>(feedback.idleIds.size());
}

const Data::MapModel* HardestIn(const char* file) {
  for (const SolverBench::ShippedLevel& shipped : Shipped()) {
    if (shipped.name != file) continue;
    const Data::MapModel* hardest = nullptr;
    for (const Data::MapModel& map : shipped.level.lstMapList_) {
      if (!hardest || map.minCompleteCnt_ >= hardest->minCompleteCnt_) hardest = &map;
    }
    return hardest;
  }
  return nullptr;
}

void HardestOf(benchmark::State& state, const char* file, bool sliced) {
  const Data::MapModel* hardest = HardestIn(file);
  if (!hardest) return state.SkipWithError("no such shipped map");
  std::string why;
  const std::optional<Data::PuzzleEdit> edit = Data::PuzzleEdit::From(*hardest, &why);
  if (!edit) return state.SkipWithError(why.c_str());
  Verdict(state, *edit, sliced);
}

// Sixteen cars around the red car's clear row: the most searches a change
// can ask for.
void FullBoard(benchmark::State& state, bool sliced) {
  Data::PuzzleEdit edit;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; x += 2) {
      if (y != Data::PuzzleEdit::kExitRow) edit.Place(x, y, Data::Block::Type::Horizontal, 2);
    }
  }
  Verdict(state, edit, sliced);
}

BENCHMARK_CAPTURE(HardestOf, easy, "easy_level", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, normal, "normal_level", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, hard, "hard_level", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullBoard, solver, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, easy_sliced, "easy_level", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, normal_sliced, "normal_level", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, hard_sliced, "hard_level", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullBoard, sliced, true)->Unit(benchmark::kMillisecond);

// ---- per change ----------------------------------------------------------

// The boards one edit away from a start: every car but the red one moved a
// cell either way along its axis, where it fits.
void AddChanges(const Data::MapModel& start, std::vector<Data::PuzzleEdit>& out) {
  const std::optional<Data::PuzzleEdit> edit = Data::PuzzleEdit::From(start);
  if (!edit) return;
  for (const Data::Block& block : edit->Board().lstBlockList_) {
    if (block.id_ == edit->MainId()) continue;
    for (const int step : {-1, 1}) {
      Data::PuzzleEdit changed = *edit;
      const bool across = block.type_ == Data::Block::Type::Horizontal;
      if (changed.Shift(block.id_, across ? step : 0, across ? 0 : step)) out.push_back(std::move(changed));
    }
  }
}

// The hardest shipped maps (the eight of most moves across the files) and
// the published puzzles.
const std::vector<Data::PuzzleEdit>& Changes(bool published) {
  static const std::vector<Data::PuzzleEdit> shipped = [] {
    std::vector<const Data::MapModel*> maps;
    for (const SolverBench::ShippedLevel& level : Shipped()) {
      for (const Data::MapModel& map : level.level.lstMapList_) maps.push_back(&map);
    }
    std::stable_sort(maps.begin(), maps.end(), [](const Data::MapModel* a, const Data::MapModel* b) {
      return a->minCompleteCnt_ > b->minCompleteCnt_;
    });
    std::vector<Data::PuzzleEdit> out;
    for (std::size_t i = 0; i < maps.size() && i < 8; ++i) AddChanges(*maps[i], out);
    return out;
  }();
  static const std::vector<Data::PuzzleEdit> outside = [] {
    std::vector<Data::PuzzleEdit> out;
    for (const TestSupport::PublishedPuzzle& p : TestSupport::kPublishedPuzzles) {
      const Data::PuzzleCodeResult read = Data::ParsePuzzleCode(p.code);
      if (read.map) AddChanges(*read.map, out);
    }
    return out;
  }();
  return published ? outside : shipped;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Times `cost` on every change (it returns the milliseconds the frame
// gave it) and reports their median, p90 and max.
void PerChange(benchmark::State& state, bool published, const std::function<double(const Data::PuzzleEdit&)>& cost) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  const std::vector<Data::PuzzleEdit>& changes = Changes(published);
  if (changes.empty()) return state.SkipWithError("no changes");
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const Data::PuzzleEdit& edit : changes) ms.push_back(cost(edit));
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  state.counters["changes"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.9);
  state.counters["max_ms"] = ms.back();
  state.counters["over_frame"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 1000.0 / 60.0; }));
}

// Before: the whole verdict in the frame of the change.
void ChangeInFrame(benchmark::State& state, bool published) {
  PerChange(state, published, [](const Data::PuzzleEdit& edit) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(edit.Feedback().minimum);
    return Milliseconds(std::chrono::steady_clock::now() - start);
  });
}

// The verdict's own search to its end: how long the verdict takes to come
// on its thread.
void ChangeSearch(benchmark::State& state, bool published) {
  PerChange(state, published, [](const Data::PuzzleEdit& edit) {
    const auto start = std::chrono::steady_clock::now();
    Data::VerdictSearch search(edit.Board());
    search.Advance(~std::size_t{0});
    benchmark::DoNotOptimize(search.Result().minimum);
    return Milliseconds(std::chrono::steady_clock::now() - start);
  });
}

// Spread over frames: the largest share one frame gives it.
void ChangeFrameShare(benchmark::State& state, bool published) {
  PerChange(state, published, [](const Data::PuzzleEdit& edit) {
    Data::VerdictSearch search(edit.Board());
    double worst = 0.0;
    for (bool done = false; !done;) {
      const auto start = std::chrono::steady_clock::now();
      done = search.Advance(kFrameBudget);
      worst = std::max(worst, Milliseconds(std::chrono::steady_clock::now() - start));
    }
    return worst;
  });
}

// On the verdict's thread: the frame's part is the request.
void ChangeOnWorker(benchmark::State& state, bool published) {
  Data::VerdictWorker worker([](std::uint64_t, const Data::EditFeedback&) {});
  PerChange(state, published, [&worker](const Data::PuzzleEdit& edit) {
    const auto start = std::chrono::steady_clock::now();
    worker.Request(edit.Board());
    const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
    worker.WaitIdle();
    return ms;
  });
}

BENCHMARK_CAPTURE(ChangeInFrame, hardest_shipped, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeInFrame, published, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeSearch, hardest_shipped, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeSearch, published, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeFrameShare, hardest_shipped, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeFrameShare, published, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeOnWorker, hardest_shipped, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ChangeOnWorker, published, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
