// Level file reading on nlohmann/json: the whole text is checked before any
// map is built, so a faulty file leaves the level empty.
#include "data/level_file.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "data/json_value.h"
#include "data/text_file.h"
#include "engine/log/log.h"

namespace GameData {
namespace {

bool ToInt32(const nlohmann::json& value, int& out) {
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

}  // namespace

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
  fault = "cannot be read";
  return false;
}

bool ParseLevelFile(std::string_view resourceName, std::string_view text,
                    std::vector<LevelFileMap>& maps, std::string* fault) {
  maps.clear();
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
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return refuse("", "not JSON");
  if (!root.is_array()) return refuse("", "not an array of maps");
  maps.reserve(root.size());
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
    maps.push_back(std::move(map));
  }
  return true;
}

void SetLevelData(const std::vector<LevelFileMap>& maps, Data::LevelData& levelData) {
  levelData.lstMapList_.reserve(levelData.lstMapList_.size() + maps.size());
  for (std::size_t i = 0; i < maps.size(); ++i) {
    Data::MapModel map = Data::MapFromPacked(maps[i].map);
    map.minCompleteCnt_ = maps[i].level;
    map.mapIndex_ = static_cast<int>(i);
    levelData.lstMapList_.push_back(std::move(map));
  }
}

bool LoadLevelText(std::string_view resourceName, std::string_view text,
                   Data::LevelData& levelData) {
  std::vector<LevelFileMap> maps;
  if (!ParseLevelFile(resourceName, text, maps)) return false;
  SetLevelData(maps, levelData);
  return true;
}

}  // namespace GameData
