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

// One file's outcome, for a machine to read.
struct VerifiedFile {
  std::string name;
  std::size_t maps = 0;
  bool parsed = false;              // false: the file is not a level file at all
  std::vector<std::string> faults;  // the fault lines of this file
};

struct VerifyReport {
  std::vector<std::string> lines;  // one per file that is ok, one per fault
  int faults = 0;
  std::vector<VerifiedFile> files;  // in the order given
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
