// Map making. A layout's configurations form a graph whose edges are single
// moves; one breadth-first pass from every clear-way configuration gives the
// exact minimum of all of them at once. Random layouts fill the easy and
// normal bands; hill-climbing chains mutate layouts towards larger minimums
// for the hard band. Every piece of work draws from its own seeded generator
// and results are merged in a fixed order, so threads never change the output.
#include "tools/level_generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>

#include "model/branch_and_bound.h"
#include "model/search_board.h"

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

Rng SeededRng(std::uint64_t seed, std::uint64_t stream) {
  // splitmix64 of both, so neighbouring streams start far apart
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + stream + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return Rng(z ^ (z >> 31));
}

int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// The configurations reachable from one, and each one's distance to the
// nearest configuration whose way is clear (-1: none reachable).
struct Component {
  std::vector<Key> states;
  std::vector<int> distance;
  int maxDistance = -1;
};

bool Explore(const SearchBoard& board, Key start, std::size_t limit, Component& out) {
  out.states.clear();
  out.distance.clear();
  out.maxDistance = -1;
  std::unordered_map<Key, std::uint32_t> index;
  index.reserve(4096);
  std::vector<std::uint32_t> edges, offsets;
  out.states.push_back(start);
  index.emplace(start, 0);
  for (std::size_t s = 0; s < out.states.size(); ++s) {
    offsets.push_back(static_cast<std::uint32_t>(edges.size()));
    Key key = out.states[s];
    board.ForEachMove(key, board.ExpectedOf(key), [&](int, int, Key child, int) {
      auto [it, inserted] = index.emplace(child, static_cast<std::uint32_t>(out.states.size()));
      if (inserted) out.states.push_back(child);
      edges.push_back(it->second);
      return true;
    });
    if (out.states.size() > limit) return false;
  }
  offsets.push_back(static_cast<std::uint32_t>(edges.size()));
  out.distance.assign(out.states.size(), -1);
  std::vector<std::uint32_t> frontier;
  for (std::size_t s = 0; s < out.states.size(); ++s) {
    if (board.ExpectedOf(out.states[s]) == 1) {
      out.distance[s] = 0;
      frontier.push_back(static_cast<std::uint32_t>(s));
    }
  }
  for (std::size_t f = 0; f < frontier.size(); ++f) {
    std::uint32_t s = frontier[f];
    int next = out.distance[s] + 1;
    for (std::uint32_t e = offsets[s]; e < offsets[s + 1]; ++e) {
      if (out.distance[edges[e]] < 0) {
        out.distance[edges[e]] = next;
        frontier.push_back(edges[e]);
      }
    }
    out.maxDistance = std::max(out.maxDistance, out.distance[s]);
  }
  return true;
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

MapModel RandomLayout(Rng& rng) {
  MapModel map;
  map.AddBlock(Block(Uniform(rng, 0, 3), kMainRow, Block::Type::Horizontal, 2, 0, true));
  int count = Uniform(rng, kMinBlocks, kMaxBlocks);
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

// One mutation of a layout: move, add or take away a block.
MapModel Mutate(Rng& rng, const MapModel& layout) {
  std::vector<Block> blocks = layout.lstBlockList_;
  int n = static_cast<int>(blocks.size());
  int op = Uniform(rng, 0, 2);
  if (op == 1 && n < kMaxBlocks + 1) {
    MapModel map = Renumbered(blocks);
    PlaceRandomBlock(rng, map, n);
    return map;
  }
  if (op == 2 && n > kMinBlocks + 1) {
    blocks.erase(blocks.begin() + Uniform(rng, 1, n - 1));
    return Renumbered(blocks);
  }
  int victim = Uniform(rng, 1, n - 1);
  blocks.erase(blocks.begin() + victim);
  MapModel map = Renumbered(blocks);
  PlaceRandomBlock(rng, map, n - 1);
  return map;
}

struct Candidate {
  int level = 0;
  std::vector<int> blocks;
};

// Turns a configuration into a candidate map, when it is one.
void Offer(const MapModel& layout, const SearchBoard& board, Key key, int distance,
           std::vector<Candidate>& out) {
  int level = distance + 1;
  std::vector<int> blocks = Prune(BlocksAt(layout, board, key), level);
  int n = static_cast<int>(blocks.size());
  if (n < kMinBlocks || n > kMaxBlocks) return;
  out.push_back({level, std::move(blocks)});
}

// A random layout contributes a few configurations per minimum; easy ones
// are plentiful, so only some layouts are asked for them.
std::vector<Candidate> FromRandomLayout(const GeneratorOptions& options, int index) {
  Rng rng = SeededRng(options.seed, static_cast<std::uint64_t>(index));
  MapModel layout = RandomLayout(rng);
  std::vector<Candidate> out;
  SearchBoard board;
  Component component;
  if (!board.Build(layout) || !Explore(board, board.KeyOf(layout), options.componentLimit, component)) return out;
  std::map<int, std::vector<std::size_t>> byDistance;
  for (std::size_t s = 0; s < component.states.size(); ++s) {
    int d = component.distance[s];
    if (d + 1 >= kEasyFrom) byDistance[d].push_back(s);
  }
  for (auto& [d, states] : byDistance) {
    int level = d + 1;
    if (level < kNormalFrom && index % 6 != 0) continue;
    std::size_t pick = states[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(states.size()) - 1))];
    Offer(layout, board, component.states[pick], d, out);
  }
  return out;
}

// Climbs from a random layout to ever harder ones, taking any mutation that
// is no easier; every layout it stands on with a hard maximum gives its
// hardest configuration and one more of the hard band.
std::vector<Candidate> Climb(const GeneratorOptions& options, int chain) {
  Rng rng = SeededRng(options.seed ^ 0xC11B5ull, static_cast<std::uint64_t>(chain));
  MapModel current = RandomLayout(rng);
  int currentScore = -1;
  std::vector<Candidate> out;
  SearchBoard board;
  Component component;
  for (int step = 0; step < options.climbSteps; ++step) {
    MapModel next = step == 0 ? MapModel(current) : Mutate(rng, current);
    if (!board.Build(next) || !Explore(board, board.KeyOf(next), options.componentLimit, component)) continue;
    if (component.maxDistance < currentScore) continue;
    std::size_t hardest = 0;
    for (std::size_t s = 0; s < component.states.size(); ++s) {
      if (component.distance[s] == component.maxDistance) {
        hardest = s;
        break;
      }
    }
    // Stand on the hardest configuration so the next mutation starts there.
    MapModel standing = MapFromPacked(BlocksAt(next, board, component.states[hardest]));
    currentScore = component.maxDistance;
    if (currentScore + 1 >= kHardFrom) {
      // The hardest configuration, and one more from the hard band.
      Offer(next, board, component.states[hardest], currentScore, out);
      std::vector<std::size_t> hard;
      for (std::size_t s = 0; s < component.states.size(); ++s) {
        if (component.distance[s] + 1 >= kHardFrom && s != hardest) hard.push_back(s);
      }
      if (!hard.empty()) {
        std::size_t pick = hard[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(hard.size()) - 1))];
        Offer(next, board, component.states[pick], component.distance[pick], out);
      }
    }
    current = std::move(standing);
  }
  return out;
}

template <class Work>
std::vector<std::vector<Candidate>> RunParallel(int jobs, int threads, Work work) {
  std::vector<std::vector<Candidate>> results(static_cast<std::size_t>(jobs));
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < jobs;) results[static_cast<std::size_t>(i)] = work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& thread : pool) thread.join();
  return results;
}

std::vector<GeneratedMap> Take(std::map<int, std::vector<Candidate>>& buckets, int level,
                               std::size_t count) {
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

std::size_t Available(const std::map<int, std::vector<Candidate>>& buckets, int from, int to) {
  std::size_t n = 0;
  for (const auto& [level, bucket] : buckets) {
    if (level >= from && level <= to) n += bucket.size();
  }
  return n;
}

// Takes `count` maps from the levels from..to, as evenly as the buckets allow.
std::vector<GeneratedMap> TakeBand(std::map<int, std::vector<Candidate>>& buckets, int from,
                                   int to, std::size_t count) {
  std::vector<GeneratedMap> out;
  while (out.size() < count && Available(buckets, from, to) > 0) {
    for (int level = from; level <= to && out.size() < count; ++level) {
      auto one = Take(buckets, level, 1);
      for (auto& map : one) out.push_back(std::move(map));
    }
  }
  return out;
}

}  // namespace

std::vector<int> ConfigurationKey(const std::vector<int>& blocks) {
  std::vector<int> key = blocks;
  std::sort(key.begin(), key.end());
  return key;
}

int MinimumMoves(const MapModel& map) {
  Data::BranchAndBound solver;
  if (!solver.FindPath(map)) return 0;
  return solver.result_->currentValue + 1;
}

bool EveryBlockMatters(const std::vector<int>& blocks, int level) {
  for (std::size_t j = 1; j < blocks.size(); ++j) {
    std::vector<int> without = blocks;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(j));
    if (MinimumMoves(MapFromPacked(without)) >= level) return false;
  }
  return true;
}

GeneratedLevels GenerateLevels(const GeneratorOptions& options) {
  int threads = options.threads > 0 ? options.threads
                                    : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto fromLayouts = RunParallel(options.layouts, threads,
                                 [&](int i) { return FromRandomLayout(options, i); });
  auto fromClimbs = RunParallel(options.climbs, threads, [&](int i) {
    return Climb(options, i);
  });

  std::set<std::vector<int>> seen;
  std::map<int, std::vector<Candidate>> buckets;
  for (auto* results : {&fromLayouts, &fromClimbs}) {
    for (auto& list : *results) {
      for (auto& candidate : list) {
        if (!seen.insert(ConfigurationKey(candidate.blocks)).second) continue;
        buckets[candidate.level].push_back(std::move(candidate));
      }
    }
  }
  Rng rng = SeededRng(options.seed, 0xF11E5ull);
  for (auto& [level, bucket] : buckets) std::shuffle(bucket.begin(), bucket.end(), rng);

  GeneratedLevels levels;
  int hardest = buckets.empty() ? 0 : buckets.rbegin()->first;
  // The hard band keeps its hardest maps first, so the file ends with them.
  for (int level = hardest; level >= kHardFrom && levels.hard.size() < 500; --level) {
    std::size_t keep = level >= 30 ? 40 : 0;
    for (auto& map : Take(buckets, level, std::min<std::size_t>(keep, 500 - levels.hard.size()))) {
      levels.hard.push_back(std::move(map));
    }
  }
  for (auto& map : TakeBand(buckets, kHardFrom, 29, 500 - levels.hard.size())) {
    levels.hard.push_back(std::move(map));
  }
  levels.easy = TakeBand(buckets, kEasyFrom, kNormalFrom - 1, 500);
  levels.normal = TakeBand(buckets, kNormalFrom, kHardFrom - 1, 500);
  for (auto* graded : {&levels.easy, &levels.normal, &levels.hard}) {
    std::stable_sort(graded->begin(), graded->end(),
                     [](const GeneratedMap& a, const GeneratedMap& b) { return a.level < b.level; });
  }
  for (auto& map : TakeBand(buckets, kHardFrom, hardest, 250)) levels.random.push_back(std::move(map));
  for (auto& map : TakeBand(buckets, kNormalFrom, kHardFrom - 1, 650 - levels.random.size())) {
    levels.random.push_back(std::move(map));
  }
  for (auto& map : TakeBand(buckets, kEasyFrom, kNormalFrom - 1, 1000 - levels.random.size())) {
    levels.random.push_back(std::move(map));
  }
  std::shuffle(levels.random.begin(), levels.random.end(), rng);
  return levels;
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
    std::filesystem::path path = folder / name;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << LevelFileText(*maps);
      out.flush();
      if (!out) {
        error = fmt::format("cannot write {}", temporary.string());
        return false;
      }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
      error = fmt::format("cannot replace {}: {}", path.string(), ec.message());
      return false;
    }
  }
  return true;
}

}  // namespace LevelTools
