// Fuzz target: level-file text through the parser and into maps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/json_value.h"
#include "data/level_file.h"
#include "fuzz/fuzz_check.h"
#include "model/level_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<GameData::LevelFileMap> maps;
  std::string fault;
  const bool accepted =
      GameData::ParseLevelFile("fuzz_level", text, maps, &fault, GameData::UnplayableMaps::Keep);

  // The game's form takes every map of an accepted text at its place, an
  // unplayable one as an empty slot, and refuses a text whose every map is
  // unplayable.
  std::size_t playable = 0;
  for (const auto& map : maps) playable += GameData::MapFaults(map).empty() ? 1 : 0;
  const bool loads = accepted && (maps.empty() || playable != 0);
  Data::LevelData logged(1);
  FUZZ_CHECK(GameData::LoadLevelText("fuzz_level", text, logged) == loads);
  FUZZ_CHECK(logged.lstMapList_.size() == (loads ? maps.size() : 0));
  for (std::size_t i = 0; i < logged.lstMapList_.size(); ++i) {
    const Data::MapModel& map = logged.lstMapList_[i];
    FUZZ_CHECK(map.mapIndex_ == static_cast<int>(i));
    if (!GameData::MapFaults(maps[i]).empty()) {
      FUZZ_CHECK(GameData::IsEmptySlot(map) && map.minCompleteCnt_ == 0);
      continue;
    }
    FUZZ_CHECK(!GameData::IsEmptySlot(map));
    FUZZ_CHECK(map.minCompleteCnt_ == maps[i].level);
    FUZZ_CHECK(map.minCompleteCnt_ >= 1 && map.minCompleteCnt_ <= GameData::kMaxMoveCount);
    // Every block of a playable map is placed, the main block on the exit
    // row short of the exit.
    FUZZ_CHECK(map.lstBlockList_.size() == maps[i].map.size());
    const Data::Block& main = map.lstBlockList_.front();
    FUZZ_CHECK(main.isMainObject_ && main.len_ == 2 && main.type_ == Data::Block::Type::Horizontal);
    FUZZ_CHECK(main.y() == GameData::kExitRow && main.right() < Data::MapModel::MAX_WIDTH - 1);
  }
  if (!accepted) {
    FUZZ_CHECK(maps.empty());
    FUZZ_CHECK(!fault.empty());
    return 0;
  }
  FUZZ_CHECK(GameData::ParseJson(text).has_value());

  Data::LevelData level(0);
  GameData::SetLevelData(maps, level);
  FUZZ_CHECK(level.lstMapList_.size() == maps.size());
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const Data::MapModel& map = level.lstMapList_[i];
    FUZZ_CHECK(map.mapIndex_ == static_cast<int>(i));
    FUZZ_CHECK(map.minCompleteCnt_ == maps[i].level);
    FUZZ_CHECK(map.userRecord_ == 0);
    FUZZ_CHECK(map.lstBlockList_.size() <= maps[i].map.size());
    // The loader keeps only blocks that fit: inside the board, apart, in
    // file order, the main block only at position 0.
    int lastId = -1;
    for (std::size_t j = 0; j < map.lstBlockList_.size(); ++j) {
      const Data::Block& block = map.lstBlockList_[j];
      FUZZ_CHECK(block.id_ > lastId);
      lastId = block.id_;
      FUZZ_CHECK(block.isMainObject_ == (block.id_ == 0));
      FUZZ_CHECK(block.x() >= 0 && block.y() >= 0);
      FUZZ_CHECK(block.right() < Data::MapModel::MAX_WIDTH);
      FUZZ_CHECK(block.top() < Data::MapModel::MAX_HEIGHT);
      for (std::size_t k = 0; k < j; ++k) {
        FUZZ_CHECK(!Data::Block::IsIntersection(block, map.lstBlockList_[k]));
      }
    }
  }
  return 0;
}
