// Checking level files: shape, blocks, the main block, true minimums and
// configurations that appear twice.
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

VerifyReport VerifyLevelFiles(const std::vector<LevelFileInput>& files);

}  // namespace LevelTools
