// Reading the shipped level files for the benchmarks.
#include "bench/shipped_maps.h"

#include "data/level_file.h"

namespace SolverBench {

// Reads four fixed files in turn, where index picks the name and is also the number given to
// LevelData. A failed file costs only its own entry, so the result may be shorter than four and a
// position in it need not equal index.
std::vector<ShippedLevel> LoadShippedLevels(const std::string& folder,
                                            std::vector<std::string>& faults) {
  std::vector<ShippedLevel> levels;
  const char* const names[] = {"easy_level", "normal_level", "hard_level", "random_level"};
  for (int index = 0; index < 4; ++index) {
    const char* name = names[index];
    std::string text, fault;
    if (!GameData::ReadLevelFile(folder + "/" + name + ".json", text, fault)) {
      faults.push_back(std::string(name) + ": " + fault);
      continue;
    }
    ShippedLevel& shipped = levels.emplace_back(ShippedLevel{name, Data::LevelData(index)});
    // The text is parsed straight into the entry just added, so a failure has to take that entry
    // off again.
    if (!GameData::LoadLevelText(name, text, shipped.level)) {
      faults.push_back(std::string(name) + ": not a level file");
      levels.pop_back();
    }
  }
  return levels;
}

}  // namespace SolverBench
