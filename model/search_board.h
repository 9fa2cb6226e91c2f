// The search's view of one board: each configuration is a 64-bit key of the
// blocks' coordinates along their axes (3 bits each, the first block in the
// highest bits), so keys order exactly like the text keys of MapModel; the
// cells are bitboards. Shared by the solver and the level tools.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "model/map_model.h"

namespace Data {

class SearchBoard {
 public:
  static constexpr int kMaxBlocks = 21;  // 21 x 3 bits fill the key
  using Key = std::uint64_t;

  // Fills the tables from `map`, or returns false for a board outside the
  // model: no blocks, a first block that is not a horizontal two-cell car,
  // a block shorter than two cells (the model has none, and a board of
  // one-cell blocks has more configurations than memory holds), a block off
  // the board or overlapping another, two blocks with one id, an unknown
  // orientation, or more blocks than the key holds.
  bool Build(const MapModel& map);

  int Count() const { return count_; }
  int IdOf(int block) const { return id_[Index(block)]; }
  // The key of `map`, which must have the geometry Build() saw.
  Key KeyOf(const MapModel& map) const;
  int CoordOf(Key key, int block) const {
    return static_cast<int>((key >> shift_[Index(block)]) & 7u);
  }
  // Blocks in the main block's way plus one, as MapModel::GetExpectedMoveCnt.
  int ExpectedOf(Key key) const;

  // Calls visit(block, step, childKey, childExpected) for every single move
  // from `key`, in the solver's order: blocks in list order, each first
  // towards its lower end (distances 1, 2, ...) and then towards its upper
  // end. `expected` is ExpectedOf(key). visit returns false to stop; the
  // result is false when it was stopped. The moves of block `skip` are
  // left out (none when it is negative).
  template <class Visit>
  bool ForEachMove(Key key, int expected, Visit&& visit, int skip = -1) const {
    std::array<int, kMaxBlocks> coord;
    std::array<int, kMaxBlocks> lowest;
    std::array<int, kMaxBlocks> highest;
    std::uint64_t rows = 0, columns = 0;
    for (int i = 0; i < count_; ++i) {
      const int c = CoordOf(key, i);
      coord[Index(i)] = c;
      rows |= CellsOf(i, c);
      columns |= lanes_[Index(i)].columnCells[Index(c)];
    }
    // Each block's free run along its lane, from bit arithmetic on the lane
    // so that only the blocks that can move cost a branch.
    std::uint32_t movable = 0;
    for (int i = 0; i < count_; ++i) {
      const Lane& lane = lanes_[Index(i)];
      const int from = coord[Index(i)];
      const std::uint64_t board = lane.vertical ? columns : rows;
      std::uint32_t cells = static_cast<std::uint32_t>(board >> lane.shift) & lane.mask;
      cells &= ~(lane.body << from);
      const std::uint32_t below = cells & ((1u << from) - 1u);
      const int lo = below == 0 ? 0 : 32 - std::countl_zero(below);
      const int hi = from + std::countr_zero((cells >> (from + lane.len)) | (1u << (lane.last - from)));
      lowest[Index(i)] = lo;
      highest[Index(i)] = hi;
      movable |= static_cast<std::uint32_t>(lo < from || hi > from) << i;
    }
    if (skip >= 0) movable &= ~(1u << skip);
    const std::uint64_t way = probe_[Index(coord[0])];
    while (movable != 0) {
      const int i = std::countr_zero(movable);
      movable &= movable - 1;
      const int from = coord[Index(i)];
      const int s = shift_[Index(i)];
      const bool wasInTheWay = InTheWay(i, from, way);
      auto emit = [&](int to) {
        int h;
        if (i == 0) {
          // Moving the main block moves its way; count again.
          const std::uint64_t childWay = probe_[Index(to)];
          h = 1;
          for (int j = 1; j < count_; ++j) h += InTheWay(j, coord[Index(j)], childWay) ? 1 : 0;
        } else {
          h = expected - (wasInTheWay ? 1 : 0) + (InTheWay(i, to, way) ? 1 : 0);
        }
        const Key child = key - (static_cast<Key>(from) << s) + (static_cast<Key>(to) << s);
        return visit(i, to - from, child, h);
      };
      for (int to = from - 1; to >= lowest[Index(i)]; --to) {
        if (!emit(to)) return false;
      }
      for (int to = from + 1; to <= highest[Index(i)]; ++to) {
        if (!emit(to)) return false;
      }
    }
    return true;
  }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
  std::uint64_t CellsOf(int block, int coord) const {
    return cells_[Index(block)][Index(coord)];
  }
  bool InTheWay(int block, int coord, std::uint64_t way) const {
    return (wayCells_[Index(block)][Index(coord)] & way) != 0;
  }
  static int AxisCoord(const Block& block) {
    return block.type_ == Block::Type::Horizontal ? block.x() : block.y();
  }

  // A block's row (horizontal) or column (vertical) as bits of `rows` or
  // `columns`: `rows` numbers cells row by row, `columns` column by column,
  // so either lane is a run of consecutive bits.
  struct Lane {
    bool vertical = false;
    int shift = 0;                 // first bit of the lane
    std::uint32_t mask = 0;        // the lane's cells, from bit 0
    std::uint32_t body = 0;        // the block's cells at coordinate 0
    int len = 0;
    int last = 0;                  // the largest coordinate, maxCoord
    std::array<std::uint64_t, 8> columnCells{};
  };

  int count_ = 0;
  std::array<Lane, kMaxBlocks> lanes_{};
  std::array<int, kMaxBlocks> shift_{};
  std::array<int, kMaxBlocks> maxCoord_{};
  std::array<int, kMaxBlocks> id_{};
  std::array<bool, kMaxBlocks> counts_{};  // may stand in the main block's way
  std::array<std::array<std::uint64_t, 8>, kMaxBlocks> cells_{};
  // cells_ of the blocks that may stand in the way, none for the others
  std::array<std::array<std::uint64_t, 8>, kMaxBlocks> wayCells_{};
  std::array<std::uint64_t, 8> probe_{};  // the main block's way, per main coordinate
};

}  // namespace Data
