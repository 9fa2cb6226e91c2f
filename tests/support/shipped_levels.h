// Test helper: the maps of a shipped level file, read from the source tree.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/level_file.h"

namespace TestSupport {

// `name` without its folder and ".json": "easy_level" and the others.
inline std::vector<GameData::LevelFileMap> LoadShippedLevel(const char* name) {
  std::ifstream in(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels/" + name + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<GameData::LevelFileMap> maps;
  EXPECT_TRUE(GameData::ParseLevelFile(name, text.str(), maps)) << name;
  return maps;
}

}  // namespace TestSupport
