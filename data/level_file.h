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
  // Read with UnplayableMaps::LeaveOut and found unplayable: the entry keeps
  // its place (and what the file says) so that every later map keeps its
  // index, and SetLevelData makes an empty slot of it.
  bool leftOut = false;
};

// The row of the board's exit (counted from the bottom): the main block
// must stand on it to leave.
inline constexpr int kExitRow = 2;
// The largest minimum (and record) a map can have: the hardest 6 x 6 maps
// need under a hundred moves, so anything above this is a broken file.
inline constexpr int kMaxMoveCount = 999;

// The largest level file taken in. The shipped ones are under 100 KB; this
// leaves room for a hundred times more maps while a mistaken path to some
// huge file is refused before it is read.
inline constexpr std::size_t kMaxLevelFileBytes = 8 * 1024 * 1024;

// The whole text of a level file on disk. False with `fault` set to "cannot
// be read" for a path that is missing, not a regular file (a folder, a
// device) or unreadable, and to "larger than 8 MiB" for a file over
// kMaxLevelFileBytes.
bool ReadLevelFile(const std::filesystem::path& path, std::string& text, std::string& fault);

// What becomes of a map whose blocks or minimum make it unplayable.
enum class UnplayableMaps {
  LeaveOut,  // one error line naming the file, the map and why; the rest load
  Keep,      // for tools that judge the maps themselves
};

// Reads the file's maps, one entry per map of the file, in file order. On a text that is not such JSON (not JSON, nested
// deeper than kMaxJsonDepth, not an array, a map without "map" or "level",
// a value that is not a 32-bit integer) it writes one error line naming
// `resourceName`, the map index and the fault, and returns false with `maps`
// empty. With `fault` given, the fault is handed back there instead of
// being logged, for tools that report it. Maps that MapFaults finds fault
// with are marked leftOut with one error line each (or kept, as
// `unplayable` says); a file whose every map is left out is refused like a
// file that is not a level file.
bool ParseLevelFile(std::string_view resourceName, std::string_view text,
                    std::vector<LevelFileMap>& maps, std::string* fault = nullptr,
                    UnplayableMaps unplayable = UnplayableMaps::LeaveOut);

// The faults that make a map's blocks unplayable, each to follow a map's
// name: " block 1: 1011 is shorter than two cells", ": no blocks", ": the
// main block is not a horizontal car". Empty when every block is a car or
// truck on the board, none overlaps another, and the first is a horizontal
// car on the exit row that has not already reached the exit.
std::vector<std::string> BoardFaults(const std::vector<int>& blocks);
// BoardFaults, and a minimum from 1 to kMaxMoveCount.
std::vector<std::string> MapFaults(const LevelFileMap& map);

// Appends one map per entry: mapIndex_ is the entry's position in the file,
// each block's id its position in "map", the first block the main one.
// Blocks that leave the board or overlap an earlier block are left out
// without a word: maps read with UnplayableMaps::LeaveOut have none. An
// entry marked leftOut becomes an empty slot (IsEmptySlot): a map's index
// and its stored record stay its own whatever map before it was refused.
void SetLevelData(const std::vector<LevelFileMap>& maps, Data::LevelData& levelData);

// The place of a map the game left out: no blocks, no minimum. Nothing
// plays it, lists it or counts it; its stored record is kept as it is.
bool IsEmptySlot(const Data::MapModel& map);

// Both steps; false (and no maps added) when the text is refused.
bool LoadLevelText(std::string_view resourceName, std::string_view text,
                   Data::LevelData& levelData);

}  // namespace GameData
