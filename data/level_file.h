// Level files: a JSON array of maps, each {"level": minimum, "map": [packed blocks]}.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/level_data.h"

namespace GameData {

// One map as the file holds it, before its blocks are placed.
struct LevelFileMap {
  int level = 0;
  std::vector<int> map;
};

// The largest level file taken in. The shipped ones are under 100 KB; this
// leaves room for a hundred times more maps while a mistaken path to some
// huge file is refused before it is read.
inline constexpr std::size_t kMaxLevelFileBytes = 8 * 1024 * 1024;

// The whole text of a level file on disk. False with `fault` set to "cannot
// be read" for a path that is missing, not a regular file (a folder, a
// device) or unreadable, and to "larger than 8 MiB" for a file over
// kMaxLevelFileBytes.
bool ReadLevelFile(const std::filesystem::path& path, std::string& text, std::string& fault);

// Reads the file's maps. On a text that is not such JSON (not JSON, nested
// deeper than kMaxJsonDepth, not an array, a map without "map" or "level",
// a value that is not a 32-bit integer) it writes one error line naming
// `resourceName`, the map index and the fault, and returns false with `maps`
// empty. With `fault` given, the fault is handed back there instead of
// being logged, for tools that report it.
bool ParseLevelFile(std::string_view resourceName, std::string_view text,
                    std::vector<LevelFileMap>& maps, std::string* fault = nullptr);

// Appends one map per entry: mapIndex_ is the entry's position, each block's
// id its position in "map", the first block the main one. Blocks that leave
// the board or overlap an earlier block are left out without a word.
void SetLevelData(const std::vector<LevelFileMap>& maps, Data::LevelData& levelData);

// Both steps; false (and no maps added) when the text is refused.
bool LoadLevelText(std::string_view resourceName, std::string_view text,
                   Data::LevelData& levelData);

}  // namespace GameData
