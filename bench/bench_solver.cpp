// Solve times on a fixed set of shipped maps, the hardest one among them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "data/level_file.h"
#include "engine/log/log.h"
#include "model/branch_and_bound.h"

namespace {

Data::LevelData LoadLevel(const char* name) {
  std::ifstream in(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels/" + name + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  Data::LevelData level(0);
  GameData::LoadLevelText(name, text.str(), level);
  return level;
}

// The map with the largest minimum of the file (the last one wins a tie).
const Data::MapModel* Hardest(const Data::LevelData& level) {
  const Data::MapModel* hardest = nullptr;
  for (const Data::MapModel& map : level.lstMapList_) {
    if (hardest == nullptr || map.minCompleteCnt_ >= hardest->minCompleteCnt_) hardest = &map;
  }
  return hardest;
}

void Solve(benchmark::State& state, const char* file, int index) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  static std::vector<std::pair<std::string, Data::LevelData>> cache;
  Data::LevelData* level = nullptr;
  for (auto& [name, data] : cache) {
    if (name == file) level = &data;
  }
  if (level == nullptr) level = &cache.emplace_back(file, LoadLevel(file)).second;
  if (level->lstMapList_.empty()) {
    state.SkipWithError("level file missing");
    return;
  }
  const Data::MapModel* map =
      index < 0 ? Hardest(*level) : &level->lstMapList_[static_cast<std::size_t>(index)];
  std::size_t visited = 0;
  for (auto _ : state) {
    Data::BranchAndBound solver;
    bool found = solver.FindPath(*map);
    benchmark::DoNotOptimize(found);
    visited = solver.VisitedCount();
  }
  state.counters["minimum"] = map->minCompleteCnt_;
  state.counters["configurations"] = static_cast<double>(visited);
}

BENCHMARK_CAPTURE(Solve, easy_first, "easy_level", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, easy_last, "easy_level", 499)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, normal_middle, "normal_level", 250)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, normal_last, "normal_level", 499)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, hard_first, "hard_level", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, hard_middle, "hard_level", 250)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, hard_hardest, "hard_level", -1)->Unit(benchmark::kMicrosecond);

}  // namespace
