// The shipped level files as the solver's benchmarks read them: the game's
// four files, in the game's order, with whatever maps they hold.
#pragma once

#include <string>
#include <vector>

#include "model/level_data.h"

namespace SolverBench {

struct ShippedLevel {
  std::string name;  // "easy_level", ...
  Data::LevelData level{0};
};

// The four files from `folder` (assets/levels). A file that cannot be read
// or parsed is left out with its fault in `faults`.
std::vector<ShippedLevel> LoadShippedLevels(const std::string& folder,
                                            std::vector<std::string>& faults);

}  // namespace SolverBench
