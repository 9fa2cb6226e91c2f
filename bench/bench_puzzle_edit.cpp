// What one change in the editor costs: the solver's verdict (the minimum,
// then one search per car for which cars do not matter) on the hardest map
// of each shipped file, read in as a puzzle being edited, and on a board
// the editor's tray has filled with cars that do not matter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/shipped_maps.h"
#include "engine/log/log.h"
#include "model/puzzle_edit.h"

namespace {

const std::vector<SolverBench::ShippedLevel>& Shipped() {
  static const std::vector<SolverBench::ShippedLevel> levels = [] {
    std::vector<std::string> faults;
    return SolverBench::LoadShippedLevels(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels", faults);
  }();
  return levels;
}

void Verdict(benchmark::State& state, const Data::PuzzleEdit& edit) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  Data::EditFeedback feedback;
  for (auto _ : state) {
    feedback = edit.Feedback();
    benchmark::DoNotOptimize(feedback.minimum);
  }
  state.counters["minimum"] = feedback.minimum;
  state.counters["cars"] = static_cast<double>(edit.Board().lstBlockList_.size());
  state.counters["idle"] = static_cast<double>(feedback.idleIds.size());
}

void HardestOf(benchmark::State& state, const char* file) {
  for (const SolverBench::ShippedLevel& shipped : Shipped()) {
    if (shipped.name != file || shipped.level.lstMapList_.empty()) continue;
    const Data::MapModel* hardest = nullptr;
    for (const Data::MapModel& map : shipped.level.lstMapList_) {
      if (!hardest || map.minCompleteCnt_ >= hardest->minCompleteCnt_) hardest = &map;
    }
    std::string why;
    const std::optional<Data::PuzzleEdit> edit = Data::PuzzleEdit::From(*hardest, &why);
    if (!edit) return state.SkipWithError(why.c_str());
    return Verdict(state, *edit);
  }
  state.SkipWithError("no such shipped map");
}

// Sixteen cars around the red car's clear row: the most searches a change
// can ask for.
void FullBoard(benchmark::State& state) {
  Data::PuzzleEdit edit;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; x += 2) {
      if (y != Data::PuzzleEdit::kExitRow) edit.Place(x, y, Data::Block::Type::Horizontal, 2);
    }
  }
  Verdict(state, edit);
}

BENCHMARK_CAPTURE(HardestOf, easy, "easy_level")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, normal, "normal_level")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HardestOf, hard, "hard_level")->Unit(benchmark::kMillisecond);
BENCHMARK(FullBoard)->Unit(benchmark::kMillisecond);

}  // namespace
