// The search's view of one board: each configuration is a 64-bit key of the
// blocks' coordinates along their axes (3 bits each, the first block in the
// highest bits), so keys order exactly like the text keys of MapModel; the
// cells are a bitboard. Shared by the solver and the level tools.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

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
  // orientation, more blocks than the key holds, or a board of more than
  // 63 cells (one bit of the bitboard stands for "off the board").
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
  // The key after block `block` (a list index) moves by `step`.
  Key Moved(Key key, int block, int step) const {
    return key + (static_cast<Key>(static_cast<std::int64_t>(step)) << blocks_[Index(block)].shift);
  }
  // MapModel::GetHashString of the configuration.
  std::string HashOf(Key key) const;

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
  static constexpr int kMaxMoves = kMaxBlocks * 6;

  // Writes every single move from `key` into `out`, in the solver's order:
  // blocks in list order, each first towards its lower end (distances 1, 2,
  // ...) and then towards its upper end; returns how many. `expected` is
  // ExpectedOf(key). The moves of block `skip` are left out (none when it
  // is negative). `out` holds kMaxMoves.
  int Moves(Key key, int expected, int skip, Move* out) const {
    std::array<int, kMaxBlocks> coord;
    std::uint64_t taken = kOffBoard;
    for (int i = 0; i < count_; ++i) {
      const BlockTables& block = blocks_[Index(i)];
      const int c = static_cast<int>((key >> block.shift) & 7u);
      coord[Index(i)] = c;
      taken |= block.cells[Index(c)];
    }
    // Most blocks cannot move: the cells next to both ends are taken. The
    // test is made for all blocks first, without branches (which way it
    // goes is as good as random), and only the movable ones are visited.
    std::uint32_t movable = 0;
    for (int i = 0; i < count_; ++i) {
      const BlockTables& block = blocks_[Index(i)];
      const std::size_t from = Index(coord[Index(i)]);
      const std::uint32_t down = (taken & block.below[from]) == 0 ? 1u : 0u;
      const std::uint32_t up = (taken & block.above[from]) == 0 ? 1u : 0u;
      movable |= (down | up) << i;
    }
    if (skip >= 0) movable &= ~(1u << skip);
    const std::size_t mainCoord = Index(coord[0]);
    Move* next = out;
    while (movable != 0) {
      const int i = std::countr_zero(movable);
      movable &= movable - 1;
      const BlockTables& block = blocks_[Index(i)];
      const int from = coord[Index(i)];
      // Only this block's own place in the way changes the estimate; the
      // main block's moves never do (the cells it passes are empty).
      const unsigned inWay = block.inWay[mainCoord];
      const unsigned here = 1u << from;
      const int rest = expected - ((inWay & here) != 0 ? 1 : 0);
      const Key unit = Key{1} << block.shift;
      const std::int16_t index = static_cast<std::int16_t>(i);
      // Each step needs the next cell beyond that end free; off the board
      // counts as taken. Key, distance and place step along together.
      Key child = key;
      int step = 0;
      unsigned place = here;
      for (int to = from; (taken & block.below[Index(to)]) == 0; --to) {
        child -= unit;
        place >>= 1;
        *next++ = Move{child, index, static_cast<std::int16_t>(--step),
                       static_cast<std::int16_t>(rest + ((inWay & place) != 0 ? 1 : 0))};
      }
      child = key;
      step = 0;
      place = here;
      for (int to = from; (taken & block.above[Index(to)]) == 0; ++to) {
        child += unit;
        place <<= 1;
        *next++ = Move{child, index, static_cast<std::int16_t>(++step),
                       static_cast<std::int16_t>(rest + ((inWay & place) != 0 ? 1 : 0))};
      }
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
  // The bitboard's bit for "off the board": always taken.
  static constexpr std::uint64_t kOffBoard = std::uint64_t{1} << 63;

  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
  static int AxisCoord(const Block& block) {
    return block.type_ == Block::Type::Horizontal ? block.x() : block.y();
  }

  // Everything the move generator reads of one block, per coordinate along
  // its axis. Cells are numbered row by row.
  struct BlockTables {
    std::array<std::uint64_t, 8> cells{};
    // the cell just below (or left of) the block, and just above (or right
    // of) it; kOffBoard at the edge
    std::array<std::uint64_t, 8> below{};
    std::array<std::uint64_t, 8> above{};
    int shift = 0;  // of its coordinate in the key
    // its other coordinate (row when horizontal, column when vertical)
    int across = 0;
    int last = 0;  // the largest coordinate; the tables hold nothing beyond
    bool vertical = false;
    // Per coordinate of the main block: bit c is set when this block at
    // coordinate c stands in the main block's way (never for the main
    // block, nor for a block with id 0, which GetExpectedMoveCnt skips).
    std::array<std::uint8_t, 8> inWay{};
  };

  int count_ = 0;
  std::array<BlockTables, kMaxBlocks> blocks_{};
  std::array<int, kMaxBlocks> id_{};
};

}  // namespace Data
