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
    return static_cast<int>((key >> blocks_[Index(block)].shift) & 7u);
  }
  // Blocks in the main block's way plus one, as MapModel::GetExpectedMoveCnt.
  int ExpectedOf(Key key) const;

  // One move from a configuration: the block (list index), the signed
  // distance, the configuration it leads to and that one's ExpectedOf.
  // (No char-sized fields: a store through a char type may alias anything,
  // and the generator's loops would reload their tables after each one.)
  struct Move {
    Key child = 0;
    std::int16_t block = 0;
    std::int16_t step = 0;
    std::int16_t expected = 0;
  };
  // A block has at most maxCoord moves (every other place in its lane).
  static constexpr int kMaxMoves = kMaxBlocks * 7;

  // Writes every single move from `key` into `out`, in the solver's order:
  // blocks in list order, each first towards its lower end (distances 1, 2,
  // ...) and then towards its upper end; returns how many. `expected` is
  // ExpectedOf(key). The moves of block `skip` are left out (none when it
  // is negative).
  int Moves(Key key, int expected, int skip, Move* out) const {
    std::array<int, kMaxBlocks> coord;
    std::uint64_t rows = 0, columns = 0;
    for (int i = 0; i < count_; ++i) {
      const BlockTables& block = blocks_[Index(i)];
      const int c = static_cast<int>((key >> block.shift) & 7u);
      coord[Index(i)] = c;
      rows |= block.cells[Index(c)];
      columns |= block.columnCells[Index(c)];
    }
    const std::uint64_t way = probe_[Index(coord[0])];
    Move* next = out;
    for (int i = 0; i < count_; ++i) {
      if (i == skip) continue;
      const BlockTables& block = blocks_[Index(i)];
      const int from = coord[Index(i)];
      // The free run along the lane, by bit arithmetic on the lane's cells.
      std::uint32_t cells =
          static_cast<std::uint32_t>((block.vertical ? columns : rows) >> block.laneShift) &
          block.laneMask & ~(block.body << from);
      const std::uint32_t below = cells & ((1u << from) - 1u);
      const int lo = below == 0 ? 0 : 32 - std::countl_zero(below);
      const int hi =
          from + std::countr_zero((cells >> (from + block.len)) | (1u << (block.last - from)));
      if (lo == from && hi == from) continue;
      // Only this block's own place in the way changes the estimate; the
      // main block's moves never do (the cells it passes are empty).
      const int rest = expected - ((block.wayCells[Index(from)] & way) != 0 ? 1 : 0);
      const Key base = key - (static_cast<Key>(from) << block.shift);
      const auto emit = [&](int to) {
        next->child = base + (static_cast<Key>(to) << block.shift);
        next->block = static_cast<std::int16_t>(i);
        next->step = static_cast<std::int16_t>(to - from);
        next->expected =
            static_cast<std::int16_t>(rest + ((block.wayCells[Index(to)] & way) != 0 ? 1 : 0));
        ++next;
      };
      for (int to = from - 1; to >= lo; --to) emit(to);
      for (int to = from + 1; to <= hi; ++to) emit(to);
    }
    return static_cast<int>(next - out);
  }

  // Calls visit(block, step, childKey, childExpected) for every move of
  // Moves(), in its order. visit returns false to stop; the result is false
  // when it was stopped.
  template <class Visit>
  bool ForEachMove(Key key, int expected, Visit&& visit, int skip = -1) const {
    std::array<Move, kMaxMoves> moves;
    const int n = Moves(key, expected, skip, moves.data());
    for (int m = 0; m < n; ++m) {
      const Move& move = moves[Index(m)];
      if (!visit(static_cast<int>(move.block), static_cast<int>(move.step), move.child,
                 static_cast<int>(move.expected))) {
        return false;
      }
    }
    return true;
  }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
  static int AxisCoord(const Block& block) {
    return block.type_ == Block::Type::Horizontal ? block.x() : block.y();
  }

  // Everything the move generator reads of one block, together. `cells`
  // numbers cells row by row and `columnCells` column by column, so that a
  // block's lane (its row when horizontal, its column when vertical) is a
  // run of consecutive bits in one of the two.
  struct BlockTables {
    std::array<std::uint64_t, 8> cells{};        // per coordinate
    std::array<std::uint64_t, 8> columnCells{};  // the same cells, column by column
    // cells of a block that may stand in the main block's way; none for
    // the others
    std::array<std::uint64_t, 8> wayCells{};
    int shift = 0;              // of its coordinate in the key
    int laneShift = 0;          // first bit of its lane
    std::uint32_t laneMask = 0; // the lane's cells, from bit 0
    std::uint32_t body = 0;     // the block's cells at coordinate 0
    int len = 0;
    int last = 0;               // the largest coordinate
    bool vertical = false;
  };

  int count_ = 0;
  std::array<BlockTables, kMaxBlocks> blocks_{};
  std::array<int, kMaxBlocks> id_{};
  std::array<std::uint64_t, 8> probe_{};  // the main block's way, per main coordinate
};

}  // namespace Data
