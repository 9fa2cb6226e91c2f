// The search's board: keys, estimates and every move it generates against
// the board model's own rules, on random boards and along random walks.
#include "model/search_board.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/model/reference_solver.h"

namespace {

using Data::Block;
using Data::MapModel;
using Data::SearchBoard;

struct Expected {
  int block, step;
  SearchBoard::Key child;
  int expected;
  bool operator==(const Expected&) const = default;
};

// Every move of `map` as the model's rules give it, in the solver's order:
// blocks in list order, lower end first, each distance until the block
// would leave the board or touch another.
std::vector<Expected> LiteralMoves(const MapModel& map, const SearchBoard& board) {
  std::vector<Expected> moves;
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    for (int d : {-1, 1}) {
      Block probe(map.lstBlockList_[i]);
      probe.Move(d);
      for (int step = d; map.CheckBoundary(probe) && map.IsAbleLocateBlock(probe); step += d) {
        MapModel child(map);
        child.MoveBlock(static_cast<int>(i), step);
        moves.push_back({static_cast<int>(i), step, board.KeyOf(child), child.GetExpectedMoveCnt()});
        probe.Move(d);
      }
    }
  }
  return moves;
}

std::vector<Expected> GeneratedMoves(const SearchBoard& board, SearchBoard::Key key, int skip) {
  std::vector<SearchBoard::Move> moves(SearchBoard::kMaxMoves);
  const int n = board.Moves(key, board.ExpectedOf(key), skip, moves.data());
  std::vector<Expected> out;
  for (int m = 0; m < n; ++m) {
    const SearchBoard::Move& move = moves[static_cast<std::size_t>(m)];
    out.push_back({move.block, move.step, move.child, move.expected});
  }
  return out;
}

TEST(SearchBoard, MovesFollowTheModelOnRandomBoardsAndWalks) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> tries(1, 24);
  int moves = 0, skipped = 0, mainMoves = 0, estimateChanges = 0;
  for (int round = 0; round < 400; ++round) {
    MapModel map = TestSupport::RandomBoard(random, tries(random));
    SearchBoard board;
    ASSERT_TRUE(board.Build(map)) << map.GetHashString();
    for (int step = 0; step < 25; ++step) {
      const std::string where = map.GetHashString();
      const SearchBoard::Key key = board.KeyOf(map);
      ASSERT_EQ(board.ExpectedOf(key), map.GetExpectedMoveCnt()) << where;
      const std::vector<Expected> literal = LiteralMoves(map, board);
      ASSERT_EQ(GeneratedMoves(board, key, -1), literal) << where;
      // Leaving a block out leaves out exactly its moves.
      const int skip = std::uniform_int_distribution<int>(
          0, static_cast<int>(map.lstBlockList_.size()) - 1)(random);
      std::vector<Expected> without;
      for (const Expected& move : literal) {
        if (move.block != skip) without.push_back(move);
      }
      ASSERT_EQ(GeneratedMoves(board, key, skip), without) << where << " without " << skip;
      moves += static_cast<int>(literal.size());
      skipped += static_cast<int>(literal.size() - without.size());
      for (const Expected& move : literal) {
        mainMoves += move.block == 0 ? 1 : 0;
        estimateChanges += move.expected != map.GetExpectedMoveCnt() ? 1 : 0;
      }
      if (literal.empty()) break;
      const Expected& taken = literal[std::uniform_int_distribution<std::size_t>(
          0, literal.size() - 1)(random)];
      map.MoveBlock(taken.block, taken.step);
    }
  }
  // The walks must reach every kind of move, or they prove little.
  EXPECT_GT(moves, 10000);
  EXPECT_GT(skipped, 1000);
  EXPECT_GT(mainMoves, 500);
  EXPECT_GT(estimateChanges, 500);
}

// Every other place of every block, one field of the key changed: one move
// away exactly when the model's rules have that move, and the step between
// the two keys is that block's.
TEST(SearchBoard, OneMoveApartAndStepBetweenFollowTheModel) {
  std::mt19937 random(20261226);
  int apart = 0, blocked = 0, jumps = 0;
  for (int round = 0; round < 300; ++round) {
    const MapModel map = TestSupport::RandomBoard(random, 16);
    SearchBoard board;
    ASSERT_TRUE(board.Build(map));
    const SearchBoard::Key key = board.KeyOf(map);
    const std::vector<Expected> literal = LiteralMoves(map, board);
    for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
      const Block& block = map.lstBlockList_[i];
      const bool horizontal = block.type_ == Block::Type::Horizontal;
      const int at = horizontal ? block.x() : block.y();
      const int last = (horizontal ? MapModel::MAX_WIDTH : MapModel::MAX_HEIGHT) - block.len_;
      for (int to = 0; to <= last; ++to) {
        if (to == at) continue;
        const int index = static_cast<int>(i);
        const SearchBoard::Key other = board.Moved(key, index, to - at);
        bool legal = false;
        for (const Expected& move : literal) legal |= move.block == index && move.step == to - at;
        const std::string where = map.GetHashString() + " block " + std::to_string(i) + " to " +
                                  std::to_string(to);
        EXPECT_EQ(board.OneMoveApart(key, other), legal) << where;
        // From the other place back, where that place is free: a block
        // between the two places stops the move either way.
        Block moved(block);
        moved.Move(to - at);
        if (map.IsAbleLocateBlock(moved)) {
          EXPECT_EQ(board.OneMoveApart(other, key), legal) << where;
          jumps += legal ? 0 : 1;
        }
        const SearchBoard::Step step = board.StepBetween(key, other);
        EXPECT_EQ(step.block, index) << where;
        EXPECT_EQ(step.step, to - at) << where;
        (legal ? apart : blocked) += 1;
      }
    }
  }
  EXPECT_GT(apart, 1000);
  EXPECT_GT(blocked, 1000);
  EXPECT_GT(jumps, 100);
}

TEST(SearchBoard, KeysOrderLikeTheTextKeys) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    MapModel a = TestSupport::RandomBoard(random, 12);
    SearchBoard board;
    ASSERT_TRUE(board.Build(a));
    const std::vector<Expected> moves = LiteralMoves(a, board);
    for (const Expected& move : moves) {
      MapModel b(a);
      b.MoveBlock(move.block, move.step);
      EXPECT_EQ(board.KeyOf(a) < board.KeyOf(b), a.GetHashString() < b.GetHashString())
          << a.GetHashString() << " " << b.GetHashString();
    }
  }
}

TEST(SearchBoard, RefusesBoardsOutsideTheModel) {
  MapModel overlapping;
  overlapping.lstBlockList_.push_back(Block(2020, true, 0));
  overlapping.lstBlockList_.push_back(Block(2111, false, 1));
  MapModel sameId;
  sameId.lstBlockList_.push_back(Block(2020, true, 0));
  sameId.lstBlockList_.push_back(Block(2401, false, 1));
  sameId.lstBlockList_.push_back(Block(2501, false, 1));
  MapModel offBoard;
  offBoard.lstBlockList_.push_back(Block(2020, true, 0));
  offBoard.lstBlockList_.push_back(Block(3541, false, 1));  // rows 4 to 6
  const MapModel empty;
  const MapModel verticalFirst = Data::MapFromPacked(std::vector<int>{2021, 3311});
  const std::vector<const MapModel*> refused = {&overlapping, &sameId, &offBoard, &empty,
                                                 &verticalFirst};
  for (const MapModel* map : refused) {
    SearchBoard board;
    EXPECT_FALSE(board.Build(*map)) << map->GetHashString();
  }
  // A lane holds six cells and its walls in one byte: a wider or higher
  // board is refused, not searched wrongly.
  const MapModel car = Data::MapFromPacked(std::vector<int>{2020});
  for (int* side : {&MapModel::MAX_WIDTH, &MapModel::MAX_HEIGHT}) {
    const int kept = *side;
    *side = 7;
    SearchBoard board;
    EXPECT_FALSE(board.Build(car));
    *side = kept;
  }
  SearchBoard board;
  EXPECT_TRUE(board.Build(car));
}

}  // namespace
