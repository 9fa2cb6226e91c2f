// The search's view of one board: each configuration is a 64-bit key of the
// blocks' coordinates along their axes (3 bits each, the first block in the
// highest bits), so keys order exactly like the text keys of MapModel; the
// cells are bitboards. Shared by the solver and the level tools.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/map_model.h"

namespace Data {

namespace SearchBoardRuns {
// Per block length (2 to 6), lane byte and coordinate: the free cells
// below the block (down) in the low four bits and above it (up) in the
// high four, counted up to the first taken bit. Cell x of a lane is bit
// x + 1 of its byte, and a lane byte always has a wall below its first
// cell and after its last, so neither count runs off the byte.
using Table = std::array<std::array<std::uint8_t, 8>, 256>;
inline constexpr int kLengths = 5;
inline constexpr std::array<Table, kLengths> kRuns = [] {
  std::array<Table, kLengths> runs{};
  for (int len = 2; len < 2 + kLengths; ++len) {
    for (int lane = 0; lane < 256; ++lane) {
      for (int c = 0; c + len + 1 < 8; ++c) {
        int down = 0, up = 0;
        while (c - down >= 0 && (lane >> (c - down) & 1) == 0) ++down;
        while (c + len + 1 + up < 8 && (lane >> (c + len + 1 + up) & 1) == 0) ++up;
        runs[static_cast<std::size_t>(len - 2)][static_cast<std::size_t>(lane)]
            [static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(down | up << 4);
      }
    }
  }
  return runs;
}();
}  // namespace SearchBoardRuns

class SearchBoard {
 public:
  // A 6 x 6 board holds at most 18 blocks of two cells or more; 18 x 3 bits
  // of key leave room in one 64-bit word for an estimate above the key and
  // a block index below it (the solver's nodes).
  static constexpr int kMaxBlocks = 18;
  using Key = std::uint64_t;

  // Fills the tables from `map`, or returns false for a board outside the
  // model: no blocks, a first block that is not a horizontal two-cell car,
  // a block shorter than two cells (the model has none, and a board of
  // one-cell blocks has more configurations than memory holds), a block off
  // the board or overlapping another, two blocks with one id, an unknown
  // orientation, more blocks than the key holds, or a board wider or
  // higher than 8 cells or of more than 63 cells.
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
  // MapModel::GetHashString of the configuration, into `hash` (whose
  // memory is kept) or as a new text.
  void HashInto(Key key, std::string& hash) const;
  std::string HashOf(Key key) const {
    std::string hash;
    HashInto(key, hash);
    return hash;
  }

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
  // Children() writes whole runs and may write this many keys beyond the
  // moves it returns.
  static constexpr int kMaxRun = 4;  // a two-cell block on a lane of six
  static constexpr int kMaxChildren = kMaxMoves + kMaxRun;

  // Writes the configuration of every single move from `key` into `out`,
  // in the solver's order: blocks in list order, each first towards its
  // lower end (distances 1, 2, ...) and then towards its upper end; returns
  // how many. The moves of block `skip` are left out (none when it is not a
  // block index). `out` holds kMaxChildren.
  int Children(Key key, int skip, Key* out) const {
    const Board board = BoardOf(key);
    const int split = skip >= 0 && skip < count_ ? skip : count_;
    Key* next = RunsOf(key, board, 0, split, out);
    return static_cast<int>(RunsOf(key, board, split + 1, count_, next) - out);
  }

  // Whether configuration `to` is one move from `from`; they must differ
  // in one block's coordinate only, and `from` must be a configuration (no
  // block on another).
  bool OneMoveApart(Key from, Key to) const {
    const int block = StepBetween(from, to).block;
    const Run run = RunOf(from, BoardOf(from), block);
    const int step = CoordOf(to, block) - CoordOf(from, block);
    return step < 0 ? -step <= run.down : step <= run.up;
  }

  // The move from `from` to `to`, a configuration one move away: the block
  // (list index) and its signed distance.
  struct Step {
    int block = 0;
    int step = 0;
  };
  Step StepBetween(Key from, Key to) const {
    // A move changes one block's field and never carries into another.
    const int field = (63 - std::countl_zero(from ^ to)) / 3;
    const int block = count_ - 1 - field;
    return {block, CoordOf(to, block) - CoordOf(from, block)};
  }
  // ExpectedOf the configuration after `step` from `from`, whose ExpectedOf
  // is `expected`. Only the moved block's own place in the way changes the
  // estimate; the main block's moves never do (the cells it passes are
  // empty), and its table says so.
  int ExpectedAfter(Key from, int expected, Step step) const {
    const BlockTables& block = blocks_[Index(step.block)];
    const unsigned inWay = block.inWay[Index(CoordOf(from, 0))];
    const int was = CoordOf(from, step.block);
    return expected - static_cast<int>((inWay >> was) & 1u) +
           static_cast<int>((inWay >> (was + step.step)) & 1u);
  }

  // Writes every single move from `key` into `out`, in the order of
  // Children(); returns how many. `expected` is ExpectedOf(key). `out`
  // holds kMaxMoves.
  int Moves(Key key, int expected, int skip, Move* out) const {
    std::array<Key, kMaxChildren> children;
    const int n = Children(key, skip, children.data());
    for (int m = 0; m < n; ++m) {
      const Key child = children[Index(m)];
      const Step step = StepBetween(key, child);
      out[Index(m)] = Move{child, static_cast<std::int16_t>(step.block),
                           static_cast<std::int16_t>(step.step),
                           static_cast<std::int16_t>(ExpectedAfter(key, expected, step))};
    }
    return n;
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

  // Cell x of a lane is bit x + 1 of its byte; bit 0 and the bits beyond
  // the lane's last cell are walls, always taken.
  static constexpr int kLaneBits = 8;
  static constexpr int kMaxLane = kLaneBits - 2;
  static_assert(SearchBoardRuns::kLengths == kMaxLane - 1, "a table per length from 2 cells");
  static std::uint64_t LaneWalls(int cells, int lanes) {
    std::uint64_t walls = 0;
    for (int lane = 0; lane < lanes; ++lane) {
      walls |= std::uint64_t{1} << (kLaneBits * lane);
      for (int bit = cells + 1; bit < kLaneBits; ++bit) {
        walls |= std::uint64_t{1} << (kLaneBits * lane + bit);
      }
    }
    return walls;
  }
  static std::uint64_t CellBit(int lane, int cell) {
    return std::uint64_t{1} << (kLaneBits * lane + cell + 1);
  }

  // The board is kept twice, as bitboards of 8 bits a lane: by rows for
  // the horizontal blocks' lanes and by columns for the vertical ones', so
  // that every block finds its lane in one byte and both its free runs in
  // one look-up of that byte.
  using Board = std::array<std::uint64_t, 2>;
  // The cells of two blocks at once, looked up by their two fields of the
  // key together: half the lookups of a block at a time.
  Board BoardOf(Key key) const {
    Board board = walls_;
    for (int p = 0; p < pairCount_; ++p) {
      const Board& cells = pairs_[Index(p)][(key >> (6 * p)) & 63u];
      board[0] |= cells[0];
      board[1] |= cells[1];
    }
    return board;
  }

  // How far a block can go each way.
  struct Run {
    int down = 0;
    int up = 0;
  };
  using RunTable = SearchBoardRuns::Table;
  static constexpr const std::array<RunTable, SearchBoardRuns::kLengths>& kRuns =
      SearchBoardRuns::kRuns;
  static std::uint8_t LaneByte(const Board& board, int lane) {
    return static_cast<std::uint8_t>(board[Index(lane >> 3)] >> (kLaneBits * (lane & 7)));
  }
  Run RunOf(Key key, const Board& board, int i) const {
    const BlockTables& block = blocks_[Index(i)];
    const std::uint8_t run =
        (*block.runs)[LaneByte(board, block.lane)][(key >> block.shift) & 7u];
    return {run & 15, run >> 4};
  }

  // The moves of blocks [first, last) into `next`; returns the new end.
  Key* RunsOf(Key key, const Board& board, int first, int last, Key* next) const {
    if (first >= last) return next;
    // The board's lanes as bytes, and the blocks' fields taken from the top
    // of a shifted copy of the key: no shift by a count read from memory.
    static_assert(std::endian::native == std::endian::little, "lane k is byte k of a word");
    std::array<std::uint8_t, 16> lanes;
    std::memcpy(lanes.data(), board.data(), lanes.size());
    Key fields = key << (64 - 3 * (count_ - first));
    for (int i = first; i < last; ++i) {
      const BlockTables& block = blocks_[Index(i)];
      const std::uint8_t run = (*block.runs)[lanes[Index(block.lane)]][fields >> 61];
      fields <<= 3;
      // Whole runs are written, branch-free; only `down` and `up` of them
      // count (which run length comes next is as good as random). The
      // steps are read before the first store, which could alias them.
      const std::array<Key, kMaxRun> steps = block.run;
      for (int k = 0; k < kMaxRun; ++k) next[k] = key - steps[Index(k)];
      next += run & 15u;
      for (int k = 0; k < kMaxRun; ++k) next[k] = key + steps[Index(k)];
      next += run >> 4;
    }
    return next;
  }

  // Everything the move generator reads of one block.
  struct BlockTables {
    // its cells per coordinate along its axis, on both bitboards
    std::array<std::uint64_t, 8> rows{};
    std::array<std::uint64_t, 8> columns{};
    // 1 to kMaxRun steps of its coordinate in the key
    std::array<Key, kMaxRun> run{};
    int shift = 0;  // of its coordinate in the key
    // its lane's byte in the two bitboards (the columns' from byte 8 on)
    int lane = 0;
    const RunTable* runs = &SearchBoardRuns::kRuns[0];  // of its length
    int last = 0;  // the largest coordinate; the tables hold nothing beyond
    // its other coordinate (row when horizontal, column when vertical)
    int across = 0;
    bool vertical = false;
    // Per coordinate of the main block: bit c is set when this block at
    // coordinate c stands in the main block's way (never for the main
    // block, nor for a block with id 0, which GetExpectedMoveCnt skips).
    std::array<std::uint8_t, 8> inWay{};
  };

  int count_ = 0;
  std::array<std::uint64_t, 2> walls_{};  // of the rows' and the columns' bitboards
  // Per six bits of the key from its low end (the fields of two blocks, or
  // of the first block alone when their count is odd), both bitboards'
  // cells of those blocks; entries of coordinates beyond a block's last
  // are never read, and left as they were.
  int pairCount_ = 0;
  std::array<std::array<Board, 64>, (kMaxBlocks + 1) / 2> pairs_{};
  std::array<BlockTables, kMaxBlocks> blocks_{};
  std::array<int, kMaxBlocks> id_{};
};

}  // namespace Data
