// Level file reading on nlohmann/json: the whole text is checked before any
// map is built, so a faulty file leaves the level empty.
#include "data/level_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "data/json_value.h"
#include "data/text_file.h"
#include "model/map_model.h"
#include "engine/log/log.h"

namespace GameData {
namespace {

// `out` is written only on success. A double is refused even when it is whole, so 5.0 in the file
// is no integer here.
bool ToInt32(const nlohmann::json& value, int& out) {
  // Unsigned values come first because the library's is_number_integer() is true for them as well:
  // a number above the signed 64-bit range would be misread by the signed branch. 3000000000 fits
  // 64 bits but stops here at the limit 2147483647.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

// The fault of one block's packed value, or none.
std::string BlockFault(int value, const Data::MapModel& board) {
  // Tested before the digit is taken, since % keeps the sign in C++: -1011 % 10 is -1, which would
  // be reported as a bad orientation.
  if (value < 0) return fmt::format("{} is negative", value);
  Data::Block block(value, false, 0);
  // The last decimal digit is the orientation: 1011 gives 1, while 1012 gives 2 and is refused.
  const int digit = value % 10;
  if (digit != 0 && digit != 1) return fmt::format("{} has orientation {}", value, digit);
  if (block.len_ < 2) return fmt::format("{} is shorter than two cells", value);
  if (!board.CheckBoundary(block)) return fmt::format("{} leaves the board", value);
  return {};
}

// What the path is, for a file that could not be read: the one thing its
// reader can change.
std::string WhyUnreadable(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing path is let through to the switch, where a dangling link is told apart from a name
  // that does not exist.
  if (error && error != std::errc::no_such_file_or_directory) return error.message();
  switch (status.type()) {
    case fs::file_type::not_found:
      // status() follows links and symlink_status() does not, so a link whose target is gone is
      // not_found to the first and still a symlink to the second.
      return fs::is_symlink(fs::symlink_status(path, error)) ? "a link to nothing" : "no such file";
    case fs::file_type::directory:
      return "a folder, not a file";
    case fs::file_type::fifo:
      return "a FIFO, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device, not a file";
    case fs::file_type::socket:
      return "a socket, not a file";
    case fs::file_type::regular:
      // Opened once more just to learn the cause from errno. Only a regular file gets this far;
      // opening a FIFO for reading could block until a writer comes.
      if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return "a read error";
      }
      if (errno == EACCES) return "permission denied";
      return std::strerror(errno);
    default:
      return "not a regular file";
  }
}

}  // namespace

std::vector<std::string> BoardFaults(const std::vector<int>& blocks) {
  std::vector<std::string> faults;
  // Returning here also guarantees a first block for the front() call below.
  if (blocks.empty()) return {": no blocks"};
  Data::MapModel map;
  for (std::size_t j = 0; j < blocks.size(); ++j) {
    std::string blockFault = BlockFault(blocks[j], map);
    if (!blockFault.empty()) {
      faults.push_back(fmt::format(" block {}: {}", j, blockFault));
      // A block with a fault of its own is not added, so later blocks are not tested against it.
      continue;
    }
    Data::Block block(blocks[j], j == 0, static_cast<int>(j));
    for (const Data::Block& other : map) {
      if (Data::Block::IsIntersection(block, other)) {
        faults.push_back(fmt::format(" block {}: overlaps block {}", j, other.id_));
        // One overlap per block is enough; the block is still added below, so later blocks are
        // tested against it too.
        break;
      }
    }
    map.AddBlock(block);
  }
  // The checks of the main block need a clean list: had block 0 been skipped, front() would be
  // another block, or there would be none.
  if (!faults.empty()) return faults;
  const Data::Block& main = map.lstBlockList_.front();
  if (main.type_ != Data::Block::Type::Horizontal || main.len_ != 2) {
    faults.push_back(": the main block is not a horizontal car");
  } else if (main.y() != kExitRow) {
    faults.push_back(fmt::format(": the main block is on row {}, not on the exit's row {}", main.y(), kExitRow));
  } else if (main.x() + main.len_ >= Data::MapModel::MAX_WIDTH) {
    // x plus length is the first column past the car. On a board 6 wide, a car of 2 at x 4 gives 6
    // and is refused; at x 3 it gives 5 and passes.
    faults.push_back(": the main block is already at the exit");
  }
  return faults;
}

std::vector<std::string> MapFaults(const LevelFileMap& map) {
  // Board faults come first, so the single fault ParseLevelFile logs is about the minimum only
  // when the blocks are in order.
  std::vector<std::string> faults = BoardFaults(map.map);
  if (map.level < 1 || map.level > kMaxMoveCount) {
    faults.push_back(fmt::format(": the minimum {} is not from 1 to {}", map.level, kMaxMoveCount));
  }
  return faults;
}

bool ReadLevelFile(const std::filesystem::path& path, std::string& text, std::string& fault) {
  switch (ReadTextFile(path, kMaxLevelFileBytes, text)) {
    case TextFileFault::None:
      return true;
    case TextFileFault::TooLarge:
      fault = fmt::format("larger than {} MiB", kMaxLevelFileBytes / (1024 * 1024));
      return false;
    case TextFileFault::Unreadable:
    case TextFileFault::NotRegular:
      break;
  }
  fault = "cannot be read: " + WhyUnreadable(path);
  return false;
}

bool ParseLevelFile(std::string_view resourceName, std::string_view text,
                    std::vector<LevelFileMap>& maps, std::string* fault, UnplayableMaps unplayable) {
  maps.clear();
  // Always returns false, so a caller can return its result directly. Maps read before the fault
  // are dropped too: a fault in map 5 also discards maps 0 to 4.
  auto refuse = [&](std::string_view where, std::string_view what) {
    maps.clear();
    if (fault != nullptr) {
      *fault = where.empty() ? std::string(what) : fmt::format("{}: {}", where, what);
      return false;
    }
    Engine::Log::Error(where.empty()
                           ? fmt::format("LevelFile: {}: {}", resourceName, what)
                           : fmt::format("LevelFile: {} {}: {}", resourceName, where, what));
    return false;
  };
  // Before parsing: the library builds every level it reads.
  if (!JsonNestingWithin(text)) return refuse("", JsonFaultText(JsonFault::TooDeep));
  // The last argument turns exceptions off: a syntax error yields a discarded value, tested next,
  // instead of a throw.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return refuse("", "not JSON");
  if (!root.is_array()) return refuse("", "not an array of maps");
  maps.reserve(root.size());
  std::size_t leftOut = 0;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const nlohmann::json& entry = root[i];
    std::string where = fmt::format("map {}", i);
    if (!entry.is_object()) return refuse(where, "not an object");
    auto level = entry.find("level");
    auto blocks = entry.find("map");
    if (level == entry.end()) return refuse(where, "no \"level\"");
    if (blocks == entry.end()) return refuse(where, "no \"map\"");
    LevelFileMap map;
    if (!ToInt32(*level, map.level)) return refuse(where, "\"level\" is not a 32-bit integer");
    if (!blocks->is_array()) return refuse(where, "\"map\" is not an array");
    map.map.reserve(blocks->size());
    for (std::size_t j = 0; j < blocks->size(); ++j) {
      int value = 0;
      if (!ToInt32((*blocks)[j], value)) {
        return refuse(where, fmt::format("block {} is not a 32-bit integer", j));
      }
      map.map.push_back(value);
    }
    if (unplayable == UnplayableMaps::LeaveOut) {
      if (const std::vector<std::string> faults = MapFaults(map); !faults.empty()) {
        // No separator before the fault: each one begins with its own ":" or space.
        Engine::Log::Error(fmt::format("LevelFile: {} {}{}; the map is left out", resourceName, where, faults.front()));
        ++leftOut;
        map.leftOut = true;
      }
    }
    maps.push_back(std::move(map));
  }
  // The first test lets an empty array through: with no maps both counts are 0, and `[]` loads as
  // a file without maps.
  if (leftOut > 0 && leftOut == maps.size()) return refuse("", "no map can be played");
  return true;
}

void SetLevelData(const std::vector<LevelFileMap>& maps, Data::LevelData& levelData) {
  levelData.lstMapList_.reserve(levelData.lstMapList_.size() + maps.size());
  for (std::size_t i = 0; i < maps.size(); ++i) {
    Data::MapModel map;
    if (!maps[i].leftOut) {
      map = Data::MapFromPacked(maps[i].map);
      map.minCompleteCnt_ = maps[i].level;
    }
    // Set after the assignment above, which replaces the whole model. It counts from 0 for each
    // call, even when levelData already holds maps.
    map.mapIndex_ = static_cast<int>(i);
    levelData.lstMapList_.push_back(std::move(map));
  }
}

bool IsEmptySlot(const Data::MapModel& map) { return map.lstBlockList_.empty(); }

bool LoadLevelText(std::string_view resourceName, std::string_view text,
                   Data::LevelData& levelData) {
  std::vector<LevelFileMap> maps;
  // No `fault` is passed, so a refusal is logged; levelData is not touched until the whole text
  // has been accepted.
  if (!ParseLevelFile(resourceName, text, maps)) return false;
  SetLevelData(maps, levelData);
  return true;
}

}  // namespace GameData
