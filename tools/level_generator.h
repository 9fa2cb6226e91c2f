// Making maps: random layouts, their whole state spaces, and a climb towards
// the hardest layouts; then the four graded level files, at most one map
// per state space across all four.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/progress.h"

#include "model/map_model.h"

namespace LevelTools {

// One map as it is written to a level file: its minimum and packed blocks.
struct GeneratedMap {
  int level = 0;
  std::vector<int> blocks;  // main block first
};

// The same blocks in any order give the same configuration key.
std::vector<int> ConfigurationKey(const std::vector<int>& blocks);

// The name of the state space of a map (all configurations its start can
// reach by moves): the smallest configuration of the space, its blocks in a
// fixed order that no move changes. Two maps are one puzzle exactly when
// their names are equal. Empty for blocks that are not a board, or when
// the space holds more than `limit` configurations.
std::vector<int> StateSpaceName(const std::vector<int>& blocks,
                                std::size_t limit = static_cast<std::size_t>(-1));
// The name as above, and the map's minimum from the same walk (its fewest
// moves to a clear way plus the exit slide; 0 when the way can never be
// cleared). False for blocks that are not a board.
bool DescribeStateSpace(const std::vector<int>& blocks, std::vector<int>& name, int& minimum);

// Fewest moves that clear the main block's way, plus one for its exit
// slide; 0 when the way can never be cleared.
int MinimumMoves(const Data::MapModel& map);
// True when taking away any one block but the main block lowers the minimum.
bool EveryBlockMatters(const std::vector<int>& blocks, int level);

struct GeneratorOptions {
  std::uint64_t seed = 1;
  int layouts = 24000;      // random layouts whose state spaces are searched
  int climbs = 360;         // chains climbing towards the hardest layouts
  int climbSteps = 3000;    // mutations per chain
  int threads = 0;          // 0: one per core; the output does not depend on it
  std::size_t componentLimit = 600000;  // layouts with more configurations are skipped
  int patience = 400;       // climb steps without a new best before a restart
  int deepenSteps = 1000;   // steps of each of six walks around each of the hardest maps
  ProgressHook progress = {};  // told of every finished job; may be empty
};

// Worker threads for `jobs` pieces of work: the request (0: one per core),
// never more than the jobs, than kMaxThreads, nor than half the memory the
// process may use holds workers of `bytesPerWorker` each; at least one.
constexpr int kMaxThreads = 256;
int WorkerCount(int requested, int jobs, std::size_t bytesPerWorker = 0);
// The most one worker holds at once when its walks stop at `componentLimit`
// configurations: its scratch space, its stack and its allocator's share.
std::size_t WorkerBytes(std::size_t componentLimit);
// The bytes this process may use: the machine's memory, or less when a
// limit on the process (address space, data, its control group) says so.
std::size_t UsableMemoryBytes();

struct GeneratedLevels {
  std::vector<GeneratedMap> easy, normal, hard, random;
};

// Deterministic for a seed: the same options give the same maps.
// GenerateLevels is SearchLevels followed by DeepenLevels.
GeneratedLevels GenerateLevels(const GeneratorOptions& options);
// Random layouts and climbs: the four files with one map per state space.
GeneratedLevels SearchLevels(const GeneratorOptions& options);
// Short walks over the neighbourhoods of the hardest maps (45 or more):
// mutations that stay that hard are new state spaces of 47 or more, and
// each such map not yet shipped takes the place of a hard map from the
// hard level's most crowded level. Depends only on `levels` and the
// options, so it can be run again on SearchLevels' files.
GeneratedLevels DeepenLevels(GeneratedLevels levels, const GeneratorOptions& options);

// A level file's text: a JSON array with one map per line.
std::string LevelFileText(const std::vector<GeneratedMap>& maps);

// Writes easy_level.json, normal_level.json, hard_level.json and
// random_level.json into `folder`. False, with the reason, on failure.
bool WriteLevelFiles(const GeneratedLevels& levels, const std::filesystem::path& folder,
                     std::string& error);

}  // namespace LevelTools
