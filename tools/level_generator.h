// Making maps: random layouts, their whole state spaces, and a climb towards
// the hardest layouts; then the four graded level files, at most one map
// per state space across all four.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "tools/progress.h"

#include "data/daily_calendar.h"
#include "model/map_model.h"
#include "model/puzzle_minimum.h"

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

// What one walk of a map's whole state space tells about the map.
struct SpaceFacts {
  std::vector<int> name;  // as StateSpaceName
  int minimum = 0;        // fewest moves to a clear way plus the exit slide; 0: never clear
  // The configurations the start can reach: the room a player can get lost
  // in, and the second measure of the curve after the minimum.
  std::size_t size = 0;
  // The felt difficulty: the expected number of uniformly random slides
  // from the start until the main block's way is clear
  // (StateSpace::RandomWalkTime). It follows the effort of a player who has
  // not yet seen the plan, where the minimum only counts the plan's moves.
  double walk = 0;
  int firstSlides = 0;  // the moves the start offers
  // The longest run of forced moves on the shortest way: moves made where
  // every other slide would undo the one before. The way is the first
  // shortest one in the solver's move order.
  int forcedRun = 0;
};
// False for blocks that are not a board, or a space of more than `limit`.
bool DescribeSpace(const std::vector<int>& blocks, SpaceFacts& facts,
                   std::size_t limit = static_cast<std::size_t>(-1));

// A corridor: a map of kCorridorFrom moves or more that is long but asks
// for little thought, its start offering one slide only or its shortest way
// holding a run of more than kMostForced forced moves.
constexpr int kCorridorFrom = 20;
constexpr int kMostForced = 8;
bool IsCorridor(const SpaceFacts& facts);

// Near-twins: two starts one block edit apart: one block added, one taken
// away, one moved (the same length and orientation standing elsewhere) or
// one reshaped (another length or orientation on some of its cells: a car
// stretched into a truck, a car turned about one of its cells). A player
// sees the same puzzle again in them, whatever their state spaces.
class TwinIndex {
 public:
  void Add(const std::vector<int>& blocks, int id);
  // The ids added with blocks within one edit of `blocks` (the same
  // blocks included), ascending and each once.
  std::vector<int> Twins(const std::vector<int>& blocks) const;

 private:
  std::map<std::vector<int>, std::vector<int>> whole_;  // sorted blocks
  // without one block: the id and the block taken away
  std::map<std::vector<int>, std::vector<std::pair<int, int>>> less_;
};
// How `blocks` differs from its near-twin `other`, e.g. "block 3211 added",
// "block 2301 taken away", "block 2301 moved to 2341", "block 2440
// reshaped into 3340".
std::string TwinDifference(const std::vector<int>& blocks, const std::vector<int>& other);
// The fewest block edits (as near-twins count them) from `blocks` to
// `other`; `most` + 1 for any number above `most`.
int BlockEdits(const std::vector<int>& blocks, const std::vector<int>& other, int most);
// Families: maps joined when within kFamilyEdits edits of each other, and
// so on through the members. Each family as ascending indices of `maps`,
// the families in the order of their first member.
constexpr int kFamilyEdits = 2;
std::vector<std::vector<std::size_t>> Families(const std::vector<std::vector<int>>& maps);
// The hardest maps (kTopFrom moves or more) over all the files, when there
// are kTopFamilies of them or more, come from at least kTopFamilies
// families.
constexpr int kTopFrom = 47;
constexpr std::size_t kTopFamilies = 8;

// The solver's minimum, as the editor tells it a player.
using Data::MinimumMoves;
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
  // The last stage's own search, beyond the maps of the stages before:
  int shapeLayouts = 6000;      // more random layouts, for the easy and normal bands
  int shapeClimbs = 240;        // more climbing chains, for the hard band and new hardest maps
  int shapeWalkSteps = 1500;    // steps of each of six more walks around each of the hardest maps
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
// GenerateLevels is SearchLevels, DeepenLevels and ShapeLevels in turn.
GeneratedLevels GenerateLevels(const GeneratorOptions& options);
// Random layouts and climbs: the four files with one map per state space.
GeneratedLevels SearchLevels(const GeneratorOptions& options);
// Short walks over the neighbourhoods of the hardest maps (45 or more):
// mutations that stay that hard are new state spaces of 47 or more, and
// each such map not yet shipped takes the place of a hard map from the
// hard level's most crowded level. Depends only on `levels` and the
// options, so it can be run again on SearchLevels' files.
GeneratedLevels DeepenLevels(GeneratedLevels levels, const GeneratorOptions& options);
// The shipped collection from the maps of `pool` (the four files of the
// stages before), the first lessons and a search of its own: no corridors,
// no two maps near-twins (the hardest kept first, so as many of them as
// possible survive), the bands filled as before, and the easy, normal and
// hard files ordered along the curve (CurveOrder). Depends only on `pool`
// and the options.
GeneratedLevels ShapeLevels(const GeneratedLevels& pool, const GeneratorOptions& options);

// The first maps of the easy level, one idea each, in the order they are
// played.
std::vector<GeneratedMap> LessonMaps();

// A map on the curve: its minimum and its felt difficulty (SpaceFacts::walk).
struct CurvePoint {
  int minimum = 0;
  double walk = 0;
};
// The order (indices of `points`) in which both rise: each next map is the
// one of least walk time among those whose minimum is at most kStepBack
// above the lowest minimum left, so no map comes more than kStepBack below
// a minimum already played; a map that would make a run at one minimum
// longer than kLongestRun gives way to the next of another minimum. The
// hardest map (the highest minimum, of those the longest walk) ends the
// file. Ties go to the lower index.
constexpr int kStepBack = 2;
constexpr int kLongestRun = 12;
std::vector<std::size_t> CurveOrder(const std::vector<CurvePoint>& points);

// Chooses count[m] of the points of minimum m for each m of `count` so that
// the walk times of the whole choice, taken in the order of the minimums,
// follow one rising line on a log scale: from the `from` quantile of the
// lowest minimum's walk times to the `to` quantile of the highest's. Each
// minimum's choice is the one nearest its part of the line (a monotone
// matching); a minimum with too few points gives all it has. Indices of
// `points`, ascending.
std::vector<std::size_t> ChooseAlongCurve(const std::vector<CurvePoint>& points, const std::map<int, std::size_t>& count,
                                          double from = 0.1, double to = 0.9);

// The shipped files chosen again along the felt-difficulty curve, from
// their own maps and `more` candidates: one map per state space, none of
// the state spaces of `keep` (the daily pool) nor within one edit of its
// maps, no near-twins, no corridors, every block mattering. The lessons
// open easy; every map of kTopFrom or more goes to hard; each graded file
// keeps its counts per minimum (less where candidates are missing) and
// takes them by ChooseAlongCurve, in CurveOrder; the random file keeps its
// counts per minimum from what the graded files leave.
// `spare`, when given, receives the candidates no file took.
GeneratedLevels CurveLevels(const GeneratedLevels& levels, const std::vector<GeneratedMap>& more,
                            const std::vector<GeneratedMap>& keep, const GeneratorOptions& options,
                            std::vector<GeneratedMap>* spare = nullptr);

// The levels (minimums) one day of the daily pool takes its map from.
using DayBand = DailyCalendar::Band;
// The daily pool: map i for the band of days[i]. None shares a state space
// with a map of `shipped` or with another pool map, none lies within one
// block of any of them, every car matters and none is a corridor. Its own
// search (options.layouts random layouts over the bands up to the hard
// band's start, options.climbs climbing chains for the harder ones) runs
// on streams of its own, so it is deterministic for a seed and the shipped
// maps. The pool ends before the first day whose band the search left
// empty.
std::vector<GeneratedMap> GenerateDailyPool(const GeneratorOptions& options, const std::vector<GeneratedMap>& shipped,
                                            const std::vector<DayBand>& days);

// The daily pool chosen again: the first `fixedDays` days keep their maps
// (a player may hold a record of them), the later days take maps from the
// pool's own later maps and `spare` (maps of no shipped file): each
// weekday's days spread evenly over its band's minimums, and the walk
// times of all of them along one rising line from Monday's to Sunday's
// (ChooseAlongCurve), so that the weekdays stand apart by felt difficulty
// as by minimum; no near-twins, one map per state space. Within a weekday
// the maps come in a shuffled order. Map i for the band of days[i]; the
// pool ends before the first day that found no map.
std::vector<GeneratedMap> CurvePool(const std::vector<GeneratedMap>& pool, std::size_t fixedDays,
                                    const std::vector<GeneratedMap>& spare, const std::vector<DayBand>& days,
                                    const GeneratorOptions& options);

// A level file's text: a JSON array with one map per line.
std::string LevelFileText(const std::vector<GeneratedMap>& maps);

// Writes one level file whole, or leaves the one there as it was: the text
// goes to a file beside it first. False, with the reason, on failure.
bool WriteLevelFile(const std::filesystem::path& path, const std::vector<GeneratedMap>& maps, std::string& error);

// Writes easy_level.json, normal_level.json, hard_level.json and
// random_level.json into `folder`. False, with the reason, on failure.
bool WriteLevelFiles(const GeneratedLevels& levels, const std::filesystem::path& folder,
                     std::string& error);

}  // namespace LevelTools
