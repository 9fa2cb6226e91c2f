// All maps of one difficulty level, and the game screen's undo record.
#pragma once

#include <vector>

#include "model/map_model.h"

namespace Data {

class LevelData {
 public:
  std::vector<MapModel> lstMapList_;  // file order
  int level_ = -1;                    // easy 0, normal 1, hard 2, random 3

  explicit LevelData(int _level) : level_(_level) {}
  LevelData(LevelData&&) noexcept = default;
  LevelData& operator=(LevelData&&) noexcept = default;
  // Copying would go through the maps' board copy and lose their records.
  LevelData(const LevelData&) = delete;
  LevelData& operator=(const LevelData&) = delete;
};

struct MoveHistory {
  int blockId_ = 0;
  int moveVal_ = 0;  // signed cells along the block's axis: negative is left or down
};

}  // namespace Data
