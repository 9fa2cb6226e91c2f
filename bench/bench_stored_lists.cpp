// What outside text costs the game: a visit to My puzzles over a stored
// list of a million entries (the first, which sets the list aside, and the
// ones after it), and the code reader handed a 7 MiB clipboard.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/local_prefs.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "model/puzzle_code.h"

namespace {

// {"puzzles":[...]} of `n` entries of one puzzle (the reader takes the
// first and merges the next ones into it, the most work an entry can take).
std::string StoredList(std::size_t n) {
  const std::string entry = R"({"code":"ooooooooBoooAABooooooooooooooooooooo","minimum":2,"record":0})";
  std::string text = "{\"puzzles\":[";
  text.reserve(text.size() + n * (entry.size() + 1) + 2);
  for (std::size_t i = 0; i < n; ++i) text.append(i ? "," : "").append(entry);
  return text + "]}";
}

void QuietStore(const std::string& text) {
  // The list's one warning a visit would fill the output.
  Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
  Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
  Engine::Prefs().SetText("LocalPrefs/MyPuzzles", text);
  LocalPrefs::Init();
}

// The first visit: the list read to its cap, the text set aside.
void BM_MyPuzzlesFirstVisit(benchmark::State& state) {
  const std::string text = StoredList(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QuietStore(text);
    state.ResumeTiming();
    auto list = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
    benchmark::DoNotOptimize(list->List().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Every visit after it.
void BM_MyPuzzlesLaterVisit(benchmark::State& state) {
  QuietStore(StoredList(static_cast<std::size_t>(state.range(0))));
  LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  for (auto _ : state) {
    auto list = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
    benchmark::DoNotOptimize(list->List().size());
  }
}

void BM_PuzzleCodeOfAHugeClipboard(benchmark::State& state) {
  const std::string clipboard(7u << 20, 'o');
  for (auto _ : state) benchmark::DoNotOptimize(Data::ParsePuzzleCode(clipboard).map.has_value());
}

}  // namespace

BENCHMARK(BM_MyPuzzlesFirstVisit)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyPuzzlesLaterVisit)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuzzleCodeOfAHugeClipboard)->Unit(benchmark::kMicrosecond);
