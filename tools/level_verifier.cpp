// Every check a shipped map has to pass, one line per fault.
#include "tools/level_verifier.h"

#include <fmt/format.h>

#include <map>

#include "data/level_file.h"
#include "model/map_model.h"
#include "tools/level_generator.h"

namespace LevelTools {
namespace {

using Data::Block;
using Data::MapModel;

// The faults of one block's packed value, or none.
std::string BlockFault(int value, const MapModel& board) {
  if (value < 0) return fmt::format("{} is negative", value);
  Block block(value, false, 0);
  int digit = value % 10;
  if (digit != 0 && digit != 1) return fmt::format("{} has orientation {}", value, digit);
  if (block.len_ < 2) return fmt::format("{} is shorter than two cells", value);
  if (!board.CheckBoundary(block)) return fmt::format("{} leaves the board", value);
  return {};
}

}  // namespace

VerifyReport VerifyLevelFiles(const std::vector<LevelFileInput>& files) {
  VerifyReport report;
  std::map<std::vector<int>, std::string> firstSeen;
  for (const LevelFileInput& file : files) {
    int faultsBefore = report.faults;
    auto fault = [&](std::string line) {
      report.lines.push_back(std::move(line));
      ++report.faults;
    };
    std::vector<GameData::LevelFileMap> maps;
    std::string parseFault;
    if (!GameData::ParseLevelFile(file.name, file.text, maps, &parseFault)) {
      fault(fmt::format("{}: {}", file.name, parseFault));
      continue;
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
      const GameData::LevelFileMap& entry = maps[i];
      std::string where = fmt::format("{} map {}", file.name, i);
      if (entry.map.empty()) {
        fault(fmt::format("{}: no blocks", where));
        continue;
      }
      MapModel map;
      bool blocksOk = true;
      for (std::size_t j = 0; j < entry.map.size(); ++j) {
        std::string blockFault = BlockFault(entry.map[j], map);
        if (!blockFault.empty()) {
          fault(fmt::format("{} block {}: {}", where, j, blockFault));
          blocksOk = false;
          continue;
        }
        Block block(entry.map[j], j == 0, static_cast<int>(j));
        for (const Block& other : map) {
          if (Block::IsIntersection(block, other)) {
            fault(fmt::format("{} block {}: overlaps block {}", where, j, other.id_));
            blocksOk = false;
            break;
          }
        }
        map.AddBlock(block);
      }
      if (!blocksOk) continue;
      const Block& main = map.lstBlockList_.front();
      if (main.type_ != Block::Type::Horizontal || main.len_ != 2) {
        fault(fmt::format("{}: the main block is not a horizontal car", where));
        continue;
      }
      if (map.GetExpectedMoveCnt() == 1) {
        fault(fmt::format("{}: the main block's way is already clear", where));
        continue;
      }
      int minimum = MinimumMoves(map);
      if (minimum == 0) {
        fault(fmt::format("{}: cannot be solved", where));
      } else if (minimum != entry.level) {
        fault(fmt::format("{}: level {} but the minimum is {}", where, entry.level, minimum));
      }
      auto [it, inserted] = firstSeen.emplace(ConfigurationKey(entry.map), where);
      if (!inserted) fault(fmt::format("{}: the same configuration as {}", where, it->second));
    }
    if (report.faults == faultsBefore) {
      report.lines.push_back(fmt::format("{}: {} maps ok", file.name, maps.size()));
    }
  }
  return report;
}

}  // namespace LevelTools
