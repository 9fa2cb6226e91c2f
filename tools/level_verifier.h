// Checking level files: shape, blocks, the main block, true minimums, every
// car mattering, no corridors, and no two maps of one state space or within
// one block of each other.
#pragma once

#include <string>
#include <vector>

namespace LevelTools {

struct LevelFileInput {
  std::string name;  // shown in every line, e.g. "easy_level.json"
  std::string text;
};

struct VerifyReport {
  std::vector<std::string> lines;  // one per file that is ok, one per fault
  int faults = 0;
};

// Every map of every file, and every pair of maps across the files. The
// maps are checked on up to `threads` threads (0: one per core, at most
// eight); the lines come in file and map order whatever the count.
VerifyReport VerifyLevelFiles(const std::vector<LevelFileInput>& files, int threads = 0);

// The faults that make a map's blocks unplayable, in the verifier's words,
// each to follow a map's name: " block 1: 1011 is shorter than two cells",
// ": no blocks", ": the main block is not a horizontal car". Empty when
// every block is a car or truck on the board, none overlaps another and
// the first is a horizontal car.
std::vector<std::string> BoardFaults(const std::vector<int>& blocks);

}  // namespace LevelTools
