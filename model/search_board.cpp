// Building the search's tables of a board.
#include "model/search_board.h"

namespace Data {

// Turns a map into lookup tables, then uses them to convert between maps, packed keys and text
// hashes and to count the blocks in the main block's way. Build() has to return true before the
// other methods are used: it fills members while it is still checking, so a refusal leaves the
// tables partly written. The key holds only each block's coordinate along its axis; the other
// coordinate stays in the tables, so a key means nothing without the board it was built for.
bool SearchBoard::Build(const MapModel& map) {
  const int width = MapModel::MAX_WIDTH;
  const int height = MapModel::MAX_HEIGHT;
  count_ = static_cast<int>(map.lstBlockList_.size());
  if (count_ < 1 || count_ > kMaxBlocks || width < 2 || height < 1 || width > kMaxLane ||
      height > kMaxLane) {
    return false;
  }
  walls_ = {LaneWalls(width, height), LaneWalls(height, width)};
  // The two bitboards' bits of cell (x, y); the main block's way is
  // written on the rows' one.
  auto rowBit = [](int x, int y) { return CellBit(y, x); };
  auto columnBit = [](int x, int y) { return CellBit(x, y); };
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
    BlockTables& tables = blocks_[Index(i)];
    tables.inWay.fill(0);
    tables.rows.fill(0);
    tables.columns.fill(0);
    // The last block takes the lowest bits: with three blocks the shifts are 6, 3 and 0, so
    // comparing keys compares the first block first.
    tables.shift = (count_ - 1 - i) * 3;
    tables.vertical = !horizontal;
    tables.across = horizontal ? block.y() : block.x();
    // Rows are lanes 0 to 7 and columns 8 to 15: a vertical block in column 2 gets lane 10, byte 2
    // of the second bitboard.
    tables.lane = (tables.vertical ? 8 : 0) + tables.across;
    for (int k = 0; k < kMaxRun; ++k) {
      tables.run[Index(k)] = static_cast<Key>(k + 1) << tables.shift;
    }
    const int laneLength = horizontal ? width : height;
    const int last = laneLength - block.len_;
    // Has to precede the kRuns look-up: a length within a lane of at most six cells keeps the
    // table index at 4 or below.
    if (last < 0) return false;
    tables.runs = &kRuns[Index(block.len_ - 2)];
    tables.last = last;
    for (int c = 0; c <= last; ++c) {
      for (int k = 0; k < block.len_; ++k) {
        const int x = horizontal ? c + k : block.x();
        const int y = horizontal ? block.y() : c + k;
        tables.rows[Index(c)] |= rowBit(x, y);
        tables.columns[Index(c)] |= columnBit(x, y);
      }
    }
    // The rows' bitboard holds vertical blocks too, so this one board finds every overlap.
    const std::uint64_t here = tables.rows[Index(AxisCoord(block))];
    if (occupied & here) return false;
    occupied |= here;
  }
  pairCount_ = (count_ + 1) / 2;
  for (int p = 0; p < pairCount_; ++p) {
    // Field 2p is the lower three bits, of block count_ - 1 - 2p.
    const BlockTables& low = blocks_[Index(count_ - 1 - 2 * p)];
    const int highBlock = count_ - 2 - 2 * p;
    const BlockTables* high = highBlock >= 0 ? &blocks_[Index(highBlock)] : nullptr;
    // Without a high block only h = 0 runs, matching the zero bits above the first block's field.
    // Coordinates h = 2 and l = 3 fill entry 19.
    for (int h = 0; h <= (high ? high->last : 0); ++h) {
      for (int l = 0; l <= low.last; ++l) {
        Board& cells = pairs_[Index(p)][Index(h << 3 | l)];
        cells = {low.rows[Index(l)], low.columns[Index(l)]};
        if (high) {
          cells[0] |= high->rows[Index(h)];
          cells[1] |= high->columns[Index(h)];
        }
      }
    }
  }
  // The main block's way at each of its columns: from its rightmost cell to
  // the edge. GetExpectedMoveCnt's probe has id 0, so a block with id 0
  // never counts, nor does the main block itself.
  const Block& main = map.lstBlockList_.front();
  for (int m = 0; m <= width - main.len_; ++m) {
    std::uint64_t way = 0;
    for (int x = m + main.len_ - 1; x < width; ++x) way |= rowBit(x, main.y());
    for (int i = 1; i < count_; ++i) {
      if (id_[Index(i)] == 0) continue;
      BlockTables& tables = blocks_[Index(i)];
      for (int c = 0; c <= tables.last; ++c) {
        if (tables.rows[Index(c)] & way) {
          // A vertical two-cell block crossing the main row 2 does so at coordinates 1 and 2,
          // which gives the bits 6.
          tables.inWay[Index(m)] = static_cast<std::uint8_t>(tables.inWay[Index(m)] | 1u << c);
        }
      }
    }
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

void SearchBoard::HashInto(Key key, std::string& hash) const {
  // Every coordinate of a board of at most 8 x 8 is one digit.
  hash.assign(Index(2 * count_), '0');
  for (int i = 0; i < count_; ++i) {
    const BlockTables& block = blocks_[Index(i)];
    const int along = CoordOf(key, i);
    // Column comes before row: a horizontal block at column 1 of row 2 writes "12".
    hash[Index(2 * i)] = static_cast<char>('0' + (block.vertical ? block.across : along));
    hash[Index(2 * i + 1)] = static_cast<char>('0' + (block.vertical ? along : block.across));
  }
}

int SearchBoard::ExpectedOf(Key key) const {
  const std::size_t main = Index(CoordOf(key, 0));
  // Starts at one for the exit slide, so a result of 1 means the way is clear; VerdictSearch ends
  // its walk on that value.
  int h = 1;
  for (int j = 1; j < count_; ++j) {
    h += static_cast<int>((blocks_[Index(j)].inWay[main] >> CoordOf(key, j)) & 1u);
  }
  return h;
}

}  // namespace Data
