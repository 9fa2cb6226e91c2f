// The solver: the documented cases, and the same moves and log lines as the
// step-by-step oracle on thousands of random boards.
#include "model/branch_and_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>

#include "model/search_board.h"
#include "tests/model/reference_solver.h"
#include "tests/support/log_capture.h"

namespace {

using Data::Block;
using Data::BranchAndBound;
using Data::MapModel;
using Data::Path;

// Every block of these boards fits; a typo in a fixture fails loudly.
MapModel MapOf(std::initializer_list<int> packed) {
  MapModel map = Data::MapFromPacked(packed);
  EXPECT_EQ(map.lstBlockList_.size(), packed.size());
  return map;
}

// Plays the moves on a copy, testing each one as the board does.
bool PlaysCleanly(const MapModel& start, const std::vector<Path>& moves) {
  MapModel map(start);
  for (const Path& move : moves) {
    std::size_t index = 0;
    while (index < map.lstBlockList_.size() && map.lstBlockList_[index].id_ != move.blockId_) {
      ++index;
    }
    if (index == map.lstBlockList_.size() || move.moveVal_ == 0) return false;
    int d = move.moveVal_ > 0 ? 1 : -1;
    for (int s = d; s != move.moveVal_ + d; s += d) {
      Block probe(map.lstBlockList_[index]);
      probe.Move(s);
      if (!map.IsAbleLocateBlock(probe)) return false;
    }
    map.MoveBlock(static_cast<int>(index), move.moveVal_);
  }
  return map.GetExpectedMoveCnt() == 1;
}

TEST(BranchAndBound, ClearWayIsFoundAtOnce) {
  MapModel map = MapOf({2220, 2001});  // the car stands behind the main block
  TestSupport::LogCapture log;
  BranchAndBound solver;
  ASSERT_TRUE(solver.FindPath(map));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"found path 0"});
  ASSERT_TRUE(solver.result_.has_value());
  EXPECT_TRUE(solver.result_->bestPathList_.empty());
  EXPECT_EQ(solver.result_->currentValue, 0);
  EXPECT_EQ(solver.result_->hashValue, map.GetHashString());
}

TEST(BranchAndBound, WorkedExampleLiftsTheTruckTwoCells) {
  MapModel map = MapOf({2020, 3211});
  std::string before = map.GetHashString();
  TestSupport::LogCapture log;
  BranchAndBound solver;
  ASSERT_TRUE(solver.FindPath(map));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"found path 1"});
  EXPECT_EQ(solver.result_->bestPathList_, std::vector<Path>{Path(1, 2)});
  EXPECT_EQ(solver.result_->currentValue, 1);
  EXPECT_EQ(solver.result_->expectedValue, 1);
  EXPECT_EQ(solver.result_->totExpectedValue, 2);
  EXPECT_EQ(solver.result_->hashValue, "0223");
  EXPECT_EQ(solver.result_->mapModel.GetHashString(), "0223");
  EXPECT_EQ(map.GetHashString(), before) << "the start map is never changed";
}

TEST(BranchAndBound, BlockedForeverExhaustsTheQueue) {
  MapModel map = MapOf({2020, 3401, 3431});
  TestSupport::LogCapture log;
  BranchAndBound solver;
  EXPECT_FALSE(solver.FindPath(map));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"not found path"});
  EXPECT_FALSE(solver.result_.has_value());
}

TEST(BranchAndBound, PathUsesBlockIdsNotListIndices) {
  // The block with id 1 was refused by the loader, so id 2 sits at index 1.
  MapModel map;
  map.AddBlock(Block(2020, true, 0));
  map.AddBlock(Block(3211, false, 2));
  BranchAndBound solver;
  ASSERT_TRUE(solver.FindPath(map));
  EXPECT_EQ(solver.result_->bestPathList_, std::vector<Path>{Path(2, 2)});
}

TEST(BranchAndBound, MainBlockMovesCanLetABlockThrough) {
  // The truck in the way (column 4) goes up once the top truck has moved
  // two cells left, which needs the column-1 truck to drop through row 2,
  // which needs the main block to step right first.
  MapModel map = MapOf({2120, 3131, 3421, 3350});
  BranchAndBound solver;
  ASSERT_TRUE(solver.FindPath(map));
  const std::vector<Path>& moves = solver.result_->bestPathList_;
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_EQ(moves[0], Path(0, 1));
  EXPECT_TRUE(PlaysCleanly(map, moves));
  EXPECT_EQ(moves, *TestSupport::ReferenceFindPath(map));
}

TEST(BranchAndBound, RefusesABoardOutsideTheRules) {
  MapModel overlapping;
  overlapping.lstBlockList_.push_back(Block(2020, true, 0));
  overlapping.lstBlockList_.push_back(Block(2111, false, 1));
  MapModel empty;
  // One-cell blocks are outside the model, and a board of them has more
  // configurations than memory holds.
  MapModel oneCell;
  oneCell.AddBlock(Block(2020, true, 0));
  for (int id = 1; id <= 8; ++id) oneCell.AddBlock(Block(1000 + 10 * (id % 2) + 100 * (id / 2 + 1), false, id));
  ASSERT_EQ(oneCell.lstBlockList_.size(), 9u);
  MapModel verticalFirst = MapOf({2021, 3311});
  MapModel truckFirst = MapOf({3020, 3311});
  for (const MapModel* map : {&overlapping, &empty, &oneCell, &verticalFirst, &truckFirst}) {
    TestSupport::LogCapture log;
    BranchAndBound solver;
    EXPECT_FALSE(solver.FindPath(*map));
    EXPECT_TRUE(log.Contains("FindPath fail. unsupported board"));
    EXPECT_FALSE(solver.result_.has_value());
  }
}

// One instance, many searches: each starts clean, whatever came before
// (a solved map, an unsolvable one, a refused board).
TEST(BranchAndBound, EverySearchOnOneInstanceStartsClean) {
  const MapModel maps[] = {MapOf({2120, 3131, 3421, 3350}), MapOf({2020, 3211}),
                           MapOf({2020, 3401, 3431}), MapOf({2120, 3131, 3421, 3350}),
                           MapOf({2220, 2001})};
  BranchAndBound reused;
  for (int round = 0; round < 2; ++round) {
    for (const MapModel& map : maps) {
      TestSupport::LogCapture reusedLog;
      bool found = reused.FindPath(map);
      std::vector<std::string> reusedLines = reusedLog.Texts();
      reusedLog.Clear();
      BranchAndBound fresh;
      ASSERT_EQ(found, fresh.FindPath(map)) << map.GetHashString();
      EXPECT_EQ(reusedLines, reusedLog.Texts()) << map.GetHashString();
      EXPECT_EQ(reused.VisitedCount(), fresh.VisitedCount()) << map.GetHashString();
      ASSERT_EQ(reused.result_.has_value(), fresh.result_.has_value());
      if (found) {
        EXPECT_EQ(reused.result_->bestPathList_, fresh.result_->bestPathList_);
        EXPECT_TRUE(PlaysCleanly(map, reused.result_->bestPathList_));
      }
    }
    MapModel refused;
    EXPECT_FALSE(reused.FindPath(refused));
    EXPECT_FALSE(reused.result_.has_value()) << "a refused board leaves no old result behind";
  }
}

// Two searches alive at once on one thread each get memory of their own.
TEST(BranchAndBound, NestedInstancesDoNotShareMemory) {
  MapModel hard = MapOf({2120, 3131, 3421, 3350});
  BranchAndBound outer;
  ASSERT_TRUE(outer.FindPath(hard));
  {
    BranchAndBound inner;
    ASSERT_TRUE(inner.FindPath(MapOf({2020, 3211})));
    EXPECT_EQ(inner.result_->bestPathList_, std::vector<Path>{Path(1, 2)});
  }
  EXPECT_EQ(outer.result_->bestPathList_, *TestSupport::ReferenceFindPath(hard));
  EXPECT_TRUE(outer.FindPath(hard));
  EXPECT_EQ(outer.result_->bestPathList_, *TestSupport::ReferenceFindPath(hard));
}

// The widths of the breadth-first depths of every configuration `map` can
// reach, found by a plain search that forgets nothing.
std::vector<std::size_t> DepthWidths(const MapModel& map) {
  Data::SearchBoard board;
  EXPECT_TRUE(board.Build(map));
  std::vector<Data::SearchBoard::Key> depth{board.KeyOf(map)};
  std::unordered_set<Data::SearchBoard::Key> seen(depth.begin(), depth.end());
  std::vector<std::size_t> widths;
  std::array<Data::SearchBoard::Key, Data::SearchBoard::kMaxChildren> children;
  while (!depth.empty()) {
    widths.push_back(depth.size());
    std::vector<Data::SearchBoard::Key> next;
    for (Data::SearchBoard::Key key : depth) {
      const int n = board.Children(key, -1, children.data());
      for (int m = 0; m < n; ++m) {
        if (seen.insert(children[static_cast<std::size_t>(m)]).second) {
          next.push_back(children[static_cast<std::size_t>(m)]);
        }
      }
    }
    depth.swap(next);
  }
  return widths;
}

// The solver's set keeps only the depths a search can still meet (the one
// before the depth served, that one and the next): on boards whose main
// block can never leave, so that every configuration is generated, it
// counts every one, yet never holds more than the widest three depths in a
// row, and on a deep space far fewer than all. Keeping one depth too few
// would generate a configuration twice and miscount; these boards have
// their widest depths in the middle, where a wrong depth taken out shows.
TEST(BranchAndBound, TheSetHoldsThreeDepthsAndCountsEveryConfiguration) {
  struct Case {
    const char* name;
    MapModel map;
  };
  // The two trucks in the last column close the exit for good.
  const Case cases[] = {
      {"24 depths", MapOf({2120, 3501, 3531, 2350, 3301, 2000, 3011, 2340, 2130, 2241})},
      {"29 depths", MapOf({2220, 3501, 3531, 3140, 2301, 2000, 2330, 2201, 3031, 2350, 2130, 2411})},
      {"33 depths", MapOf({2320, 3501, 3531, 2300, 3011, 2341, 2330, 2231, 2150, 2211, 2041})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::size_t> widths = DepthWidths(c.map);
    std::size_t total = 0, threeInARow = 0;
    for (std::size_t d = 0; d < widths.size(); ++d) {
      total += widths[d];
      std::size_t three = widths[d];
      if (d > 0) three += widths[d - 1];
      if (d + 1 < widths.size()) three += widths[d + 1];
      threeInARow = std::max(threeInARow, three);
    }
    ASSERT_GE(widths.size(), 20u) << "too shallow to show anything";
    TestSupport::LogCapture log;
    BranchAndBound solver;
    EXPECT_FALSE(solver.FindPath(c.map));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"not found path"});
    EXPECT_EQ(solver.VisitedCount(), total);
    EXPECT_EQ(solver.ExpandedCount(), total);
    EXPECT_LE(solver.HeldPeak(), threeInARow);
    EXPECT_LT(solver.HeldPeak() * 2, total);
  }
}

// The oracle copies a map and a path for every configuration, so boards
// whose search space is large are left to the shipped-map comparison.
constexpr std::size_t kOracleBudget = 2500;

TEST(BranchAndBound, MatchesTheReferenceSearchOnRandomBoards) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> tries(4, 24);
  int solved = 0, unsolved = 0;
  for (int compared = 0; compared < 3000;) {
    MapModel map = TestSupport::RandomBoard(random, tries(random));
    // Counters a board copy does not take along, so the goal board must
    // not show them (nor those of an earlier search's result).
    map.minCompleteCnt_ = 7 + compared;
    map.userRecord_ = 3;
    map.mapIndex_ = compared;
    TestSupport::LogCapture fastLog;
    BranchAndBound solver;
    bool found = solver.FindPath(map);
    if (solver.VisitedCount() > kOracleBudget) continue;
    ++compared;
    std::vector<std::string> fastLines = fastLog.Texts();
    fastLog.Clear();
    auto reference = TestSupport::ReferenceFindPath(map);
    std::vector<std::string> referenceLines = fastLog.Texts();
    ASSERT_EQ(found, reference.has_value()) << map.GetHashString();
    ASSERT_EQ(fastLines, referenceLines) << map.GetHashString();
    if (found) {
      ASSERT_EQ(solver.result_->bestPathList_, *reference) << map.GetHashString();
      ASSERT_EQ(solver.result_->currentValue, static_cast<int>(reference->size()));
      ASSERT_TRUE(PlaysCleanly(map, solver.result_->bestPathList_)) << map.GetHashString();
      // The goal node: the start's board copy with the moves played.
      MapModel goal(map);
      for (const Path& move : *reference) {
        for (std::size_t i = 0; i < goal.lstBlockList_.size(); ++i) {
          if (goal.lstBlockList_[i].id_ == move.blockId_) {
            goal.MoveBlock(static_cast<int>(i), move.moveVal_);
          }
        }
      }
      const Data::BranchKey& result = *solver.result_;
      ASSERT_EQ(result.mapModel.GetHashString(), goal.GetHashString()) << map.GetHashString();
      EXPECT_EQ(result.hashValue, goal.GetHashString());
      EXPECT_EQ(result.expectedValue, 1);
      EXPECT_EQ(result.totExpectedValue, 1 + result.currentValue);
      EXPECT_EQ(result.mapModel.minCompleteCnt_, 0);
      EXPECT_EQ(result.mapModel.userRecord_, 0);
      EXPECT_EQ(result.mapModel.mapIndex_, 0);
      ++solved;
    } else {
      ++unsolved;
    }
  }
  // The sample must exercise every outcome, or it proves little.
  EXPECT_GT(solved, 100);
  EXPECT_GT(unsolved, 10);
}

}  // namespace
