// Placement tests, moves, the way-blocked estimate and the board key.
#include "model/map_model.h"

#include <algorithm>

#include "engine/log/log.h"

namespace Data {

// Keeps a list of blocks as a board and answers questions about it: whether a block fits, how many
// blocks stand in the main block's way, and what text key identifies the arrangement. AddBlock
// tests each newcomer against the blocks already listed. Sort brings the list into a fixed order,
// which matters to GetHashString because the key follows list order.
MapModel::MapModel(const MapModel& targetModel) : lstBlockList_(targetModel.lstBlockList_) {}

bool MapModel::CheckBoundary(const Block& checkBlock) const {
  return checkBlock.x() >= 0 && checkBlock.y() >= 0 && checkBlock.top() < MAX_HEIGHT &&
         checkBlock.right() < MAX_WIDTH;
}

bool MapModel::IsAbleLocateBlock(const Block& block) const {
  if (!CheckBoundary(block)) return false;
  for (const Block& other : lstBlockList_) {
    if (Block::IsIntersection(block, other)) return false;
  }
  return true;
}

bool MapModel::AddBlock(const Block& newBlock) {
  if (!IsAbleLocateBlock(newBlock)) return false;
  lstBlockList_.push_back(newBlock);
  return true;
}

bool MapModel::MoveBlock(int id, int addValue) {
  if (id < 0 || id >= static_cast<int>(lstBlockList_.size())) {
    Engine::Log::Info("MoveBlock fail. out of index");
    return false;
  }
  lstBlockList_[static_cast<std::size_t>(id)].Move(addValue);
  return true;
}

int MapModel::GetExpectedMoveCnt() const {
  if (lstBlockList_.empty()) {
    Engine::Log::Error("GetExpectedMoveCnt fail. empty map");
    return 1;
  }
  const Block& main = lstBlockList_.front();
  // The probe starts on the main block's last cell and reaches past the right edge. With x = 0 and
  // width 2 it covers x = 1 to 6, so each block ahead counts once.
  Block probe(main.x() + main.width() - 1, main.y(), Block::Type::Horizontal, MAX_WIDTH, 0, false);
  int count = 0;
  for (std::size_t i = 1; i < lstBlockList_.size(); ++i) {
    if (Block::IsIntersection(probe, lstBlockList_[i])) ++count;
  }
  return count + 1;
}

std::string MapModel::GetHashString() const {
  std::string key;
  key.reserve(lstBlockList_.size() * 2);
  for (const Block& block : lstBlockList_) key += block.GetHashString();
  return key;
}

bool MapModel::SetUserRecord(int newRecord) {
  // Only a strictly lower count replaces a record: after 12, another 12 is refused and 11 is
  // stored.
  if (userRecord_ != 0 && newRecord >= userRecord_) return false;
  userRecord_ = newRecord;
  return true;
}

void MapModel::Sort() {
  // The same order as Block::CompareTo, written as a strict weak ordering:
  // CompareTo ranks a main block before anything, itself included.
  std::stable_sort(lstBlockList_.begin(), lstBlockList_.end(), [](const Block& a, const Block& b) {
    if (a.isMainObject_ != b.isMainObject_) return a.isMainObject_;
    return a.GetHashString() < b.GetHashString();
  });
  // Ids must follow the new order, so ids noted before sorting may now name other blocks.
  for (std::size_t i = 0; i < lstBlockList_.size(); ++i) {
    lstBlockList_[i].SetId(static_cast<int>(i));
  }
}

MapModel MapFromPacked(std::span<const int> packedBlocks) {
  MapModel map;
  for (std::size_t j = 0; j < packedBlocks.size(); ++j) {
    // A refused block still uses up its number: if block 2 is left out, block 3 keeps id 3 but
    // stands at list index 2.
    map.AddBlock(Block(packedBlocks[j], j == 0, static_cast<int>(j)));
  }
  return map;
}

}  // namespace Data
