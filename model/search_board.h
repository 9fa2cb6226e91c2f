// The search's view of one board: each configuration is a 64-bit key of the
// blocks' coordinates along their axes (3 bits each, the first block in the
// highest bits), so keys order exactly like the text keys of MapModel; the
// cells are bitboards. Shared by the solver and the level tools.
#pragma once

#include <array>
#include <cstdint>

#include "model/map_model.h"

namespace Data {

class SearchBoard {
 public:
  static constexpr int kMaxBlocks = 21;  // 21 x 3 bits fill the key
  using Key = std::uint64_t;

  // Fills the tables from `map`, or returns false for a board outside the
  // compact form: no blocks, a block off the board or overlapping another,
  // two blocks with one id, an unknown orientation, or too many blocks.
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
  // result is false when it was stopped.
  template <class Visit>
  bool ForEachMove(Key key, int expected, Visit&& visit) const {
    std::array<int, kMaxBlocks> coord{};
    std::uint64_t occupied = 0;
    for (int i = 0; i < count_; ++i) {
      coord[Index(i)] = CoordOf(key, i);
      occupied |= CellsOf(i, coord[Index(i)]);
    }
    const std::uint64_t way = probe_[Index(coord[0])];
    for (int i = 0; i < count_; ++i) {
      const int from = coord[Index(i)];
      const std::uint64_t others = occupied & ~CellsOf(i, from);
      const bool wasInTheWay = InTheWay(i, from, way);
      const int last = maxCoord_[Index(i)];
      for (int d = -1; d <= 1; d += 2) {
        for (int to = from + d; to >= 0 && to <= last && (others & CellsOf(i, to)) == 0; to += d) {
          int h;
          if (i == 0) {
            // Moving the main block moves its way; count again.
            const std::uint64_t childWay = probe_[Index(to)];
            h = 1;
            for (int j = 1; j < count_; ++j) h += InTheWay(j, coord[Index(j)], childWay) ? 1 : 0;
          } else {
            h = expected - (wasInTheWay ? 1 : 0) + (InTheWay(i, to, way) ? 1 : 0);
          }
          const int s = shift_[Index(i)];
          const Key child = key - (static_cast<Key>(from) << s) + (static_cast<Key>(to) << s);
          if (!visit(i, to - from, child, h)) return false;
        }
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
    return counts_[Index(block)] && (CellsOf(block, coord) & way) != 0;
  }
  static int AxisCoord(const Block& block) {
    return block.type_ == Block::Type::Horizontal ? block.x() : block.y();
  }

  int count_ = 0;
  std::array<int, kMaxBlocks> shift_{};
  std::array<int, kMaxBlocks> maxCoord_{};
  std::array<int, kMaxBlocks> id_{};
  std::array<bool, kMaxBlocks> counts_{};  // may stand in the main block's way
  std::array<std::array<std::uint64_t, 8>, kMaxBlocks> cells_{};
  std::array<std::uint64_t, 8> probe_{};  // the main block's way, per main coordinate
};

}  // namespace Data
