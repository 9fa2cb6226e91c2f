// Every check a shipped map has to pass, one line per fault. The costly
// checks (the minimum, every car mattering, the state space and its
// corridors) run on worker threads, one map at a time; the lines are
// written afterwards in order, and near-twins are looked for across all
// the files.
#include "tools/level_verifier.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <new>
#include <system_error>
#include <thread>

#include "data/level_file.h"
#include "model/map_model.h"
#include "model/puzzle_minimum.h"
#include "tools/cores.h"
#include "tools/level_generator.h"

namespace LevelTools {
namespace {

using Data::Block;
using Data::MapModel;

constexpr int kMaxVerifyThreads = 8;

// A map whose blocks are sound, waiting for the costly checks.
struct Playable {
  std::string where;
  std::vector<int> blocks;
  int level = 0;
  std::size_t index = 0;
  // Filled by the workers:
  int minimum = 0;
  int blockThatDoesNotMatter = 0;  // 0: every one matters
  SpaceFacts facts;
};

// The minimum comes from the breadth-first walk of the whole state space,
// which shares no code with the solver's search.
void Check(Playable& entry) {
  if (DescribeSpace(entry.blocks, entry.facts)) entry.minimum = entry.facts.minimum;
  if (entry.minimum == entry.level) {
    // Sound blocks: each one's list index is its place in the file.
    const std::vector<int> idle = Data::BlocksThatDoNotMatter(Data::MapFromPacked(entry.blocks), entry.level, true);
    if (!idle.empty()) entry.blockThatDoesNotMatter = idle.front();
  }
}

// A failed allocation in any worker stops them all and is thrown again on
// the calling thread, where the tool can say so in one line.
void CheckAll(std::vector<Playable>& entries, int threads, const ProgressHook& progress) {
  const int jobs = static_cast<int>(entries.size());
  int wanted = threads > 0 ? threads : std::min(kMaxVerifyThreads, UsableCores());
  wanted = std::max(1, std::min(wanted, jobs));
  std::atomic<int> next{0}, finished{0};
  std::atomic<bool> outOfMemory{false};
  auto worker = [&] {
    try {
      for (int i; (i = next.fetch_add(1)) < jobs;) {
        Check(entries[static_cast<std::size_t>(i)]);
        if (progress) progress("maps", finished.fetch_add(1) + 1, jobs);
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      next = jobs;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < wanted; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // fewer threads only take longer; the calling thread helps below
    }
  }
  worker();
  for (auto& thread : pool) thread.join();
  if (outOfMemory) throw std::bad_alloc();
}

// Ranks from 1, ties sharing the mean of their places.
std::vector<double> Ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = static_cast<double>(i + j) / 2 + 1;
    i = j + 1;
  }
  return ranks;
}

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

}  // namespace

bool IsGradedFile(const std::string& name) {
  return name == "easy_level.json" || name == "normal_level.json" || name == "hard_level.json";
}

CurveFacts CurveOf(const std::vector<MapMeasure>& measures) {
  CurveFacts curve;
  std::vector<double> places, walks;
  for (std::size_t i = 0; i < measures.size(); ++i) {
    if (i > 0 && measures[i].walk < measures[i - 1].walk / 2) curve.halvings.push_back(measures[i].index);
    places.push_back(static_cast<double>(measures[i].index));
    walks.push_back(measures[i].walk);
  }
  if (measures.size() > 1) curve.rankCorrelation = Pearson(Ranks(places), Ranks(walks));
  return curve;
}

VerifyReport VerifyLevelFiles(const std::vector<LevelFileInput>& files, int threads,
                              const ProgressHook& progress) {
  // Lines of a file are kept as a list of steps: a fixed line, or the
  // outcome of one playable map's checks.
  struct Step {
    std::string line;
    std::size_t playable = static_cast<std::size_t>(-1);
  };
  struct FileSteps {
    std::vector<Step> steps;
    std::size_t mapCount = 0;
    bool refused = false;
  };
  std::vector<Playable> playable;
  std::vector<FileSteps> perFile(files.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    const LevelFileInput& file = files[f];
    FileSteps& out = perFile[f];
    std::vector<GameData::LevelFileMap> maps;
    std::string parseFault;
    if (!GameData::ParseLevelFile(file.name, file.text, maps, &parseFault, GameData::UnplayableMaps::Keep)) {
      out.steps.push_back({fmt::format("{}: {}", file.name, parseFault)});
      out.refused = true;
      continue;
    }
    out.mapCount = maps.size();
    for (std::size_t i = 0; i < maps.size(); ++i) {
      const GameData::LevelFileMap& entry = maps[i];
      std::string where = fmt::format("{} map {}", file.name, i);
      std::vector<std::string> faults = BoardFaults(entry.map);
      for (const std::string& fault : faults) out.steps.push_back({where + fault});
      if (!faults.empty()) continue;
      MapModel map = Data::MapFromPacked(entry.map);
      // The main block alone is the lesson of the final slide; beside
      // any other block a clear way means that block cannot matter.
      if (map.GetExpectedMoveCnt() == 1 && entry.map.size() > 1) {
        out.steps.push_back({fmt::format("{}: the main block's way is already clear", where)});
        continue;
      }
      out.steps.push_back({{}, playable.size()});
      playable.push_back({where, entry.map, entry.level, i, 0, 0, {}});
    }
  }

  CheckAll(playable, threads, progress);

  VerifyReport report;
  std::map<std::vector<int>, std::string> configurations, spaces;
  TwinIndex twins;
  std::vector<const Playable*> kept;
  for (std::size_t f = 0; f < files.size(); ++f) {
    int faultsBefore = report.faults;
    VerifiedFile& result = report.files.emplace_back(
        VerifiedFile{.name = files[f].name, .maps = perFile[f].mapCount, .parsed = !perFile[f].refused, .faults = {}, .measures = {}, .curve = {}});
    auto fault = [&](std::string line) {
      result.faults.push_back(line);
      report.lines.push_back(std::move(line));
      ++report.faults;
    };
    for (const Step& step : perFile[f].steps) {
      if (step.playable == static_cast<std::size_t>(-1)) {
        fault(step.line);
        continue;
      }
      const Playable& entry = playable[step.playable];
      const std::string& where = entry.where;
      result.measures.push_back({entry.index, entry.minimum, entry.facts.walk});
      const int faultsOfOthers = report.faults;
      if (entry.minimum == 0) {
        fault(fmt::format("{}: cannot be solved", where));
      } else if (entry.minimum != entry.level) {
        fault(fmt::format("{}: level {} but the minimum is {}", where, entry.level, entry.minimum));
      } else if (entry.blockThatDoesNotMatter != 0) {
        fault(fmt::format("{} block {}: does not matter (the minimum stays {} without it)", where,
                          entry.blockThatDoesNotMatter, entry.level));
      }
      auto [same, newConfiguration] = configurations.emplace(ConfigurationKey(entry.blocks), where);
      if (!newConfiguration) {
        fault(fmt::format("{}: the same configuration as {}", where, same->second));
        continue;
      }
      auto [space, newSpace] = spaces.emplace(entry.facts.name, where);
      if (!newSpace) {
        fault(fmt::format("{}: the same state space as {} (one can be played into the other)",
                          where, space->second));
      }
      if (entry.minimum == entry.level && IsCorridor(entry.facts)) {
        if (entry.facts.firstSlides == 1) {
          fault(fmt::format("{}: a corridor: {} moves and the start offers one slide only", where,
                            entry.level));
        } else {
          fault(fmt::format("{}: a corridor: {} forced moves in a row on the shortest way (at most {} "
                            "in a map of {} moves or more)",
                            where, entry.facts.forcedRun, kMostForced, kCorridorFrom));
        }
      }
      // Near-twins among the sound maps only: beside another fault of the
      // same map they say nothing new.
      if (report.faults != faultsOfOthers) continue;
      for (int other : twins.Twins(entry.blocks)) {
        fault(fmt::format("{}: a near-twin of {} ({})", where, kept[static_cast<std::size_t>(other)]->where,
                          TwinDifference(entry.blocks, kept[static_cast<std::size_t>(other)]->blocks)));
      }
      twins.Add(entry.blocks, static_cast<int>(kept.size()));
      kept.push_back(&entry);
    }
    if (IsGradedFile(files[f].name)) {
      result.curve = CurveOf(result.measures);
      const CurveFacts& curve = result.curve;
      if (curve.halvings.size() > static_cast<std::size_t>(kMostHalvings)) {
        std::vector<std::size_t> first(curve.halvings.begin(), curve.halvings.begin() + kMostHalvings + 1);
        fault(fmt::format("{}: the felt difficulty halves {} times from one map to the next (at most {}), at "
                          "maps {}, ...",
                          files[f].name, curve.halvings.size(), kMostHalvings, fmt::join(first, ", ")));
      }
      if (result.measures.size() >= kRankFrom && curve.rankCorrelation < kLeastRankCorrelation) {
        fault(fmt::format("{}: the felt difficulty's rank correlation with the place is {:.3f} (at least {})",
                          files[f].name, curve.rankCorrelation, kLeastRankCorrelation));
      }
    }
    if (!perFile[f].refused && report.faults == faultsBefore) {
      report.lines.push_back(fmt::format("{}: {} maps ok", files[f].name, perFile[f].mapCount));
    }
  }
  // The hardest maps of all the files, in families.
  std::vector<std::vector<int>> top;
  std::vector<const Playable*> topEntries;
  for (const Playable* entry : kept) {
    if (entry->minimum >= kTopFrom && entry->minimum == entry->level) {
      top.push_back(entry->blocks);
      topEntries.push_back(entry);
    }
  }
  for (const auto& family : Families(top)) {
    auto& names = report.topFamilies.emplace_back();
    for (std::size_t i : family) names.push_back(topEntries[i]->where);
  }
  if (top.size() >= kTopFamilies && report.topFamilies.size() < kTopFamilies) {
    std::string line = fmt::format("the {} maps of {} moves or more come from {} families (at least {}):", top.size(),
                                   kTopFrom, report.topFamilies.size(), kTopFamilies);
    for (const auto& family : report.topFamilies) line += fmt::format(" [{}]", fmt::join(family, ", "));
    report.collectionFaults.push_back(line);
    report.lines.push_back(std::move(line));
    ++report.faults;
  }
  return report;
}

}  // namespace LevelTools
