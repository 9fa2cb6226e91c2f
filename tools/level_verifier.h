// Checking level files: shape, blocks, the main block, true minimums, every
// car mattering, no corridors, and no two maps of one state space or within
// one block of each other.
#pragma once

#include <string>
#include <vector>

#include "data/level_file.h"
#include "tools/progress.h"

namespace LevelTools {

struct LevelFileInput {
  std::string name;  // shown in every line, e.g. "easy_level.json"
  std::string text;
};

// What verify measured of one playable map.
struct MapMeasure {
  std::size_t index = 0;  // the map's place in its file
  int minimum = 0;        // 0: cannot be solved
  double walk = 0;        // SpaceFacts::walk, the felt difficulty
};

// A graded file (easy, normal, hard) rises by the minimum and by the felt
// difficulty: from one map to the next the walk time halves at most
// kMostHalvings times, and its rank correlation with the maps' places is
// at least kLeastRankCorrelation (in files of kRankFrom maps or more: over
// a handful of maps a rank correlation says little).
constexpr int kMostHalvings = 10;
constexpr double kLeastRankCorrelation = 0.9;
constexpr std::size_t kRankFrom = 20;
bool IsGradedFile(const std::string& name);

// How a file's measures run along it.
struct CurveFacts {
  std::vector<std::size_t> halvings;  // places where the walk time falls below half the one before
  double rankCorrelation = 1;         // Spearman's, of the walk time with the place
};
CurveFacts CurveOf(const std::vector<MapMeasure>& measures);

// One file's outcome, for a machine to read.
struct VerifiedFile {
  std::string name;
  std::size_t maps = 0;
  bool parsed = false;              // false: the file is not a level file at all
  std::vector<std::string> faults;  // the fault lines of this file
  std::vector<MapMeasure> measures;  // the playable maps, in file order
  CurveFacts curve;
};

struct VerifyReport {
  std::vector<std::string> lines;  // one per file that is ok, one per fault
  int faults = 0;
  std::vector<VerifiedFile> files;  // in the order given
  // Faults of the files together (the families of the hardest maps).
  std::vector<std::string> collectionFaults;
  // The families of the maps of kTopFrom moves or more, each as "file map
  // i" names.
  std::vector<std::vector<std::string>> topFamilies;
};

// Every map of every file, and every pair of maps across the files. The
// maps are checked on up to `threads` threads (0: one per core, at most
// eight); the lines come in file and map order whatever the count.
// `progress` hears of every map checked ("maps", done, total).
VerifyReport VerifyLevelFiles(const std::vector<LevelFileInput>& files, int threads = 0,
                              const ProgressHook& progress = {});

// The faults that make a map's blocks unplayable: the game's own check, so
// that verify refuses exactly the maps the game leaves out.
using GameData::BoardFaults;

}  // namespace LevelTools
