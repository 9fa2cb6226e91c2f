// Fuzz target: the solver on boards built from bytes, after the player's
// moves replayed one by one; every answer is replayed move by move and its
// length checked against a plain breadth-first search.
//
// Input: byte 0 picks the kind of board and the block count. Boards within
// the model take two bytes a block (main block first: horizontal, two cells
// long); raw boards take four bytes a packed level-file value, as a hostile
// level file could hold them. The bytes after the blocks are moves: a block
// index and a signed distance each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "model/block.h"
#include "model/branch_and_bound.h"
#include "model/map_model.h"

namespace {

using Data::Block;
using Data::MapModel;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return used_ >= size_; }
  std::uint8_t Next() { return used_ < size_ ? data_[used_++] : 0; }
  std::int32_t NextInt32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Next();
    std::int32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

MapModel ModelBoard(Bytes& bytes, int count) {
  MapModel map;
  std::uint8_t first = bytes.Next();
  map.AddBlock(Block(first % 5, first / 5 % 6, Block::Type::Horizontal, 2, 0, true));
  for (int id = 1; id < count; ++id) {
    std::uint8_t cell = bytes.Next();
    std::uint8_t shape = bytes.Next();
    Block::Type type = shape & 1 ? Block::Type::Vertical : Block::Type::Horizontal;
    // Like the loader, a block that doesn't fit is left out.
    map.AddBlock(Block(cell % 6, cell / 6 % 6, type, 2 + (shape >> 1) % 2, id, false));
  }
  return map;
}

MapModel RawBoard(Bytes& bytes, int count) {
  std::vector<int> packed;
  for (int i = 0; i < count; ++i) packed.push_back(bytes.NextInt32());
  return Data::MapFromPacked(packed);
}

// Whether block `index` can slide `distance` cells: each cell on the way free.
bool CanSlide(const MapModel& map, std::size_t index, int distance) {
  if (distance == 0 || index >= map.lstBlockList_.size()) return false;
  const int direction = distance > 0 ? 1 : -1;
  Block probe = map.lstBlockList_[index];
  for (int step = 0; step != distance; step += direction) {
    probe.Move(direction);
    if (!map.IsAbleLocateBlock(probe)) return false;
  }
  return true;
}

std::optional<std::size_t> IndexOfId(const MapModel& map, int id) {
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    if (map.lstBlockList_[i].id_ == id) return i;
  }
  return std::nullopt;
}

// A solver's answer: legal move by move, and the main block's way clear.
void CheckAnswer(const MapModel& start, const Data::BranchAndBound& solver) {
  FUZZ_CHECK(solver.result_.has_value());
  const auto& path = solver.result_->bestPathList_;
  FUZZ_CHECK(static_cast<int>(path.size()) == solver.result_->currentValue);
  MapModel board(start);
  for (const Data::Path& move : path) {
    auto index = IndexOfId(board, move.blockId_);
    FUZZ_CHECK(index.has_value());
    FUZZ_CHECK(CanSlide(board, *index, move.moveVal_));
    board.MoveBlock(static_cast<int>(*index), move.moveVal_);
  }
  FUZZ_CHECK(board.GetExpectedMoveCnt() == 1);
}

// The plain search below copies a whole board per configuration: boards
// with more configurations than this are left to the checks above.
constexpr std::size_t kPlainSearchBudget = 3000;

// The fewest moves that clear the main block's way, by breadth-first search
// over board copies keyed by their hash strings: written apart from the
// solver, to check the length of its answers. None when the way can't be
// cleared or the budget ran out (then `complete` is false).
std::optional<int> FewestMoves(const MapModel& start, bool& complete) {
  complete = true;
  if (start.GetExpectedMoveCnt() == 1) return 0;
  std::unordered_set<std::string> seen{start.GetHashString()};
  std::vector<MapModel> frontier;
  frontier.emplace_back(start);
  for (int depth = 1; !frontier.empty(); ++depth) {
    std::vector<MapModel> next;
    for (const MapModel& board : frontier) {
      for (std::size_t i = 0; i < board.lstBlockList_.size(); ++i) {
        for (int direction : {-1, 1}) {
          for (int distance = direction; CanSlide(board, i, distance); distance += direction) {
            MapModel child(board);
            child.MoveBlock(static_cast<int>(i), distance);
            if (!seen.insert(child.GetHashString()).second) continue;
            if (child.GetExpectedMoveCnt() == 1) return depth;
            if (seen.size() > kPlainSearchBudget) {
              complete = false;
              return std::nullopt;
            }
            next.push_back(std::move(child));
          }
        }
      }
    }
    frontier = std::move(next);
  }
  return std::nullopt;
}

// Raw boards outside the model (one-cell blocks, a main block that is not
// horizontal and two long, or none) and a second search on one instance
// are checked only when this is true. Set it once the solver refuses such
// boards with its one line and starts every search clean: until then both
// stop a run at once (a search without end; a path from stale keys).
constexpr bool kSolverTakesEveryBoard = false;

bool InsideTheModel(const MapModel& map) {
  if (map.lstBlockList_.empty()) return false;
  const Block& main = map.lstBlockList_[0];
  if (!main.isMainObject_ || main.type_ != Block::Type::Horizontal || main.len_ != 2) {
    return false;
  }
  for (const Block& block : map.lstBlockList_) {
    if (block.len_ < 2 || block.len_ > 3) return false;
    if (block.type_ != Block::Type::Horizontal && block.type_ != Block::Type::Vertical) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const std::uint8_t kind = bytes.Next();
  const bool raw = (kind & 0x80) != 0;
  const int count = 1 + (kind & 0x7F) % (raw ? 24 : 16);
  const MapModel built = raw ? RawBoard(bytes, count) : ModelBoard(bytes, count);
  if (!kSolverTakesEveryBoard && !InsideTheModel(built)) return 0;

  // The player's moves; one that isn't legal is not made.
  MapModel played(built);
  while (!bytes.Empty() && !played.lstBlockList_.empty()) {
    std::size_t index = bytes.Next() % played.lstBlockList_.size();
    int distance = static_cast<std::int8_t>(bytes.Next()) % 6;
    if (CanSlide(played, index, distance)) played.MoveBlock(static_cast<int>(index), distance);
  }

  Data::BranchAndBound solver;
  const bool found = solver.FindPath(played);
  if (found) {
    CheckAnswer(played, solver);
  } else {
    FUZZ_CHECK(!solver.result_.has_value());
  }
  std::optional<std::vector<Data::Path>> answer;
  if (found) answer = solver.result_->bestPathList_;

  // The board before the moves; the same instance again answers as a fresh
  // one does.
  Data::BranchAndBound fresh;
  const bool freshFound = fresh.FindPath(built);
  if (freshFound) CheckAnswer(built, fresh);
  if (kSolverTakesEveryBoard) {
    FUZZ_CHECK(solver.FindPath(built) == freshFound);
    if (freshFound) FUZZ_CHECK(solver.result_->bestPathList_ == fresh.result_->bestPathList_);
  }

  if (InsideTheModel(played)) {
    bool complete = false;
    auto fewest = FewestMoves(played, complete);
    if (complete) {
      FUZZ_CHECK(fewest.has_value() == found);
      if (found) FUZZ_CHECK(static_cast<int>(answer->size()) == *fewest);
    }
  }
  return 0;
}
