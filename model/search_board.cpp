// Building the search's tables of a board.
#include "model/search_board.h"

namespace Data {

bool SearchBoard::Build(const MapModel& map) {
  const int width = MapModel::MAX_WIDTH;
  const int height = MapModel::MAX_HEIGHT;
  count_ = static_cast<int>(map.lstBlockList_.size());
  if (count_ < 1 || count_ > kMaxBlocks || width < 1 || height < 1 || width > 8 || height > 8 ||
      width * height > 64) {
    return false;
  }
  auto cell = [width](int x, int y) { return std::uint64_t{1} << (y * width + x); };
  auto columnCell = [height](int x, int y) { return std::uint64_t{1} << (x * height + y); };
  std::uint64_t occupied = 0;
  for (int i = 0; i < count_; ++i) {
    const Block& block = map.lstBlockList_[Index(i)];
    const bool horizontal = block.type_ == Block::Type::Horizontal;
    if ((!horizontal && block.type_ != Block::Type::Vertical) || block.len_ < 2 ||
        !map.CheckBoundary(block) || (i == 0 && (!horizontal || block.len_ != 2))) {
      return false;
    }
    for (int j = 0; j < i; ++j) {
      if (id_[Index(j)] == block.id_) return false;
    }
    id_[Index(i)] = block.id_;
    // GetExpectedMoveCnt's probe has id 0, so a block with id 0 never counts.
    const bool counts = i > 0 && block.id_ != 0;
    BlockTables& tables = blocks_[Index(i)];
    tables = BlockTables{};
    tables.shift = (count_ - 1 - i) * 3;
    tables.vertical = !horizontal;
    tables.laneShift = horizontal ? block.y() * width : block.x() * height;
    tables.laneMask = (1u << (horizontal ? width : height)) - 1u;
    tables.body = (1u << block.len_) - 1u;
    tables.len = block.len_;
    tables.last = (horizontal ? width : height) - block.len_;
    for (int c = 0; c <= tables.last; ++c) {
      std::uint64_t mask = 0, columnMask = 0;
      for (int k = 0; k < block.len_; ++k) {
        mask |= horizontal ? cell(c + k, block.y()) : cell(block.x(), c + k);
        columnMask |= horizontal ? columnCell(c + k, block.y()) : columnCell(block.x(), c + k);
      }
      tables.cells[Index(c)] = mask;
      tables.columnCells[Index(c)] = columnMask;
      tables.wayCells[Index(c)] = counts ? mask : 0;
    }
    const std::uint64_t here = tables.cells[Index(AxisCoord(block))];
    if (occupied & here) return false;
    occupied |= here;
  }
  const Block& main = map.lstBlockList_.front();
  probe_.fill(0);
  for (int c = 0; c <= blocks_[0].last; ++c) {
    std::uint64_t mask = 0;
    for (int x = c + main.len_ - 1; x < width; ++x) mask |= cell(x, main.y());
    probe_[Index(c)] = mask;
  }
  return true;
}

SearchBoard::Key SearchBoard::KeyOf(const MapModel& map) const {
  Key key = 0;
  for (int i = 0; i < count_; ++i) {
    key |= static_cast<Key>(AxisCoord(map.lstBlockList_[Index(i)])) << blocks_[Index(i)].shift;
  }
  return key;
}

int SearchBoard::ExpectedOf(Key key) const {
  const std::uint64_t way = probe_[Index(CoordOf(key, 0))];
  int h = 1;
  for (int j = 1; j < count_; ++j) {
    h += (blocks_[Index(j)].wayCells[Index(CoordOf(key, j))] & way) != 0 ? 1 : 0;
  }
  return h;
}

}  // namespace Data
