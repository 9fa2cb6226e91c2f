// Test helper: the four level files of a folder as contents, the shipped
// ones and those of the builds at 0996145 and 89c282b
// (tests/data/content_0996145, tests/data/content_89c282b).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/content_history.h"
#include "data/level_file.h"

namespace TestSupport {

inline std::string ShippedLevelFolder() { return std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels"; }
inline std::string OldLevelFolder() { return std::string(GRIDLOCK_SOURCE_DIR) + "/tests/data/content_0996145"; }
inline std::string PreviousLevelFolder() { return std::string(GRIDLOCK_SOURCE_DIR) + "/tests/data/content_89c282b"; }

// The maps of PACK_level.json in `folder`, as the game reads them.
inline std::vector<GameData::LevelFileMap> PackMaps(const std::string& folder, std::size_t pack) {
  const std::string path = folder + "/" + GameData::kPackNames[pack] + "_level.json";
  std::string text, fault;
  std::vector<GameData::LevelFileMap> maps;
  EXPECT_TRUE(GameData::ReadLevelFile(path, text, fault)) << path << ": " << fault;
  EXPECT_TRUE(GameData::ParseLevelFile(path, text, maps)) << path;
  return maps;
}

// The history entry of the four files in `folder`, slots and all.
inline GameData::HistoryEntry FolderEntry(const std::string& folder, const std::string& build, bool keyless) {
  GameData::HistoryEntry entry;
  entry.build = build;
  entry.keyless = keyless;
  for (std::size_t p = 0; p < GameData::kPackCount; ++p) entry.packs[p] = GameData::ContentOf(PackMaps(folder, p));
  return entry;
}

}  // namespace TestSupport
