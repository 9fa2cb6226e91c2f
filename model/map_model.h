// One map: the blocks on the 6 x 6 board and the map's move counts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/block.h"

namespace Data {

class MapModel {
 public:
  static inline int MAX_HEIGHT = 6;
  static inline int MAX_WIDTH = 6;

  std::vector<Block> lstBlockList_;  // index 0 is the main block
  int minCompleteCnt_ = 0;
  int userRecord_ = 0;  // 0: no record yet
  int mapIndex_ = 0;

  MapModel() = default;
  // A board copy: the blocks only. minCompleteCnt_, userRecord_ and
  // mapIndex_ stay 0; read them from the map you copied.
  MapModel(const MapModel& targetModel);
  // Moving keeps everything, so maps can live in containers.
  MapModel(MapModel&&) noexcept = default;
  MapModel& operator=(MapModel&&) noexcept = default;
  // Assigning a board copy over a map would silently drop its counters.
  MapModel& operator=(const MapModel&) = delete;

  bool CheckBoundary(const Block& checkBlock) const;
  bool IsAbleLocateBlock(const Block& block) const;
  bool AddBlock(const Block& newBlock);
  // `id` is a list index. The move itself is not checked.
  bool MoveBlock(int id, int addValue);
  // Blocks in the main block's way, plus one for its own last slide.
  int GetExpectedMoveCnt() const;
  std::string GetHashString() const;
  bool SetUserRecord(int newRecord);
  void Sort();

  auto begin() const { return lstBlockList_.begin(); }
  auto end() const { return lstBlockList_.end(); }
  auto begin() { return lstBlockList_.begin(); }
  auto end() { return lstBlockList_.end(); }
};

// A map of packed level-file blocks as a level file places them: each
// block's id is its position, the first is the main block, and blocks that
// leave the board or overlap an earlier one are left out.
MapModel MapFromPacked(std::span<const int> packedBlocks);

}  // namespace Data
