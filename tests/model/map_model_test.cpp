// The map: placement, moves, the way-blocked estimate, keys, records, copies.
#include "model/map_model.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

using Data::Block;
using Data::MapModel;
using Type = Data::Block::Type;

// Blocks that do not fit are dropped without a failure here, so a test that relies on list
// positions must use blocks that fit together.
MapModel MapOf(std::initializer_list<int> packed) { return Data::MapFromPacked(packed); }

// 2020 covers (0, 2) and (1, 2), and 2111 also needs (1, 2). The refused block still uses up its
// number: 3211 keeps id 2, its place in the input, though it sits at index 1.
TEST(MapModel, FromPackedPlacesBlocksAsALevelFileDoes) {
  MapModel map = MapOf({2020, 2111, 3211});
  ASSERT_EQ(map.lstBlockList_.size(), 2u) << "the overlapping car is left out";
  EXPECT_TRUE(map.lstBlockList_[0].isMainObject_);
  EXPECT_EQ(map.lstBlockList_[0].id_, 0);
  EXPECT_FALSE(map.lstBlockList_[1].isMainObject_);
  EXPECT_EQ(map.lstBlockList_[1].id_, 2);
}

// A refusal leaves the list as it was, so later blocks are tested just against those accepted.
// 3041 starts at row 4 and would end at 4 + 3 - 1 = 6.
TEST(MapModel, AddBlockRefusesOverlapAndOutside) {
  MapModel map;
  EXPECT_TRUE(map.AddBlock(Block(2020, true, 0)));
  EXPECT_FALSE(map.AddBlock(Block(2111, false, 1))) << "covers (1, 2)";
  EXPECT_EQ(map.lstBlockList_.size(), 1u);
  EXPECT_TRUE(map.AddBlock(Block(3501, false, 2))) << "column 5, rows 0 to 2";
  EXPECT_TRUE(map.AddBlock(Block(3211, false, 3)));
  EXPECT_FALSE(map.AddBlock(Block(3041, false, 4))) << "top row would be 6";
  EXPECT_FALSE(map.AddBlock(Block(2530, false, 5))) << "rightmost column would be 6";
  EXPECT_EQ(map.lstBlockList_.size(), 3u);
}

// The moved copy covers rows 2 to 4 and overlaps its original at rows 1 to 3, but the shared id
// excludes that one from the test.
TEST(MapModel, IsAbleLocateIgnoresTheBlocksOwnPlace) {
  MapModel map = MapOf({2020, 3211});
  Block moved(map.lstBlockList_[1]);
  moved.Move(1);
  EXPECT_TRUE(map.IsAbleLocateBlock(moved));
  Block main(map.lstBlockList_[0]);
  main.Move(1);
  EXPECT_FALSE(map.IsAbleLocateBlock(main)) << "runs into the vertical block";
}

// Index 2 equals the list size and is already out of range. The accepted move takes y from 1 to 6,
// off the board, so callers must try the place with IsAbleLocateBlock first.
TEST(MapModel, MoveBlockChecksOnlyTheIndex) {
  MapModel map = MapOf({2020, 3211});
  TestSupport::LogCapture log;
  EXPECT_FALSE(map.MoveBlock(-1, 1));
  EXPECT_FALSE(map.MoveBlock(2, 1));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"MoveBlock fail. out of index",
                                                   "MoveBlock fail. out of index"}));
  EXPECT_TRUE(map.MoveBlock(1, 5)) << "moves are not tested against the board";
  EXPECT_EQ(map.lstBlockList_[1].y(), 6);
  EXPECT_EQ(map.lstBlockList_[0].x(), 0);
}

// The estimate is one for the main block's own exit plus one for each block ahead of it on its
// row. In the fourth case, 3211 and 2521 cover row 2 while 2401 ends at row 1, giving 1 + 2 = 3.
TEST(MapModel, ExpectedMoveCountCountsBlocksInTheWay) {
  struct Case {
    std::vector<int> blocks;
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {{2020}, 1, "nothing on the board"},
      {{2420}, 1, "main block at the right edge"},
      {{2020, 3211}, 2, "one vertical block in the way"},
      {{2020, 3211, 2401, 2521}, 3, "two in the way, one off the row"},
      {{2220, 2011}, 1, "a block behind the main block does not count"},
      {{2020, 2420}, 2, "a horizontal block on the row"},
  };
  for (const Case& c : cases) {
    MapModel map;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      // A block refused here would lower the count and blame the estimate for a faulty fixture, so
      // the test stops.
      ASSERT_TRUE(map.AddBlock(Block(c.blocks[i], i == 0, static_cast<int>(i)))) << c.what;
    }
    EXPECT_EQ(map.GetExpectedMoveCnt(), c.expected) << c.what;
  }
}

TEST(MapModel, ExpectedMoveCountOfAnEmptyMapIsReportedNotACrash) {
  MapModel empty;
  TestSupport::LogCapture log;
  EXPECT_EQ(empty.GetExpectedMoveCnt(), 1);
  EXPECT_TRUE(log.Contains("GetExpectedMoveCnt fail. empty map"));
}

// The keys "12" and "00" are joined as listed, not sorted, so the same blocks in another order
// give another key.
TEST(MapModel, HashConcatenatesBlocksInListOrder) {
  MapModel map;
  map.AddBlock(Block(1, 2, Type::Horizontal, 2, 0, true));
  map.AddBlock(Block(0, 0, Type::Horizontal, 2, 1, false));
  EXPECT_EQ(map.GetHashString(), "1200");
}

// Lower is better and an equal value is no improvement. The first record is taken whatever a fresh
// map holds.
TEST(MapModel, RecordOnlyImproves) {
  MapModel map;
  EXPECT_TRUE(map.SetUserRecord(7));
  EXPECT_EQ(map.userRecord_, 7);
  EXPECT_FALSE(map.SetUserRecord(7));
  EXPECT_FALSE(map.SetUserRecord(9));
  EXPECT_TRUE(map.SetUserRecord(6));
  EXPECT_EQ(map.userRecord_, 6);
}

TEST(MapModel, CopyIsABoardCopyWithoutCounters) {
  MapModel source = MapOf({2020, 3211});
  source.minCompleteCnt_ = 9;
  source.userRecord_ = 11;
  source.mapIndex_ = 4;
  MapModel copy(source);
  EXPECT_EQ(copy.minCompleteCnt_, 0);
  EXPECT_EQ(copy.userRecord_, 0);
  EXPECT_EQ(copy.mapIndex_, 0);
  ASSERT_EQ(copy.GetHashString(), source.GetHashString());
  // Block 1 goes from row 1 to row 2, so the copy's key becomes "0222" while the source stays at
  // "0221".
  copy.MoveBlock(1, 1);
  EXPECT_NE(copy.GetHashString(), source.GetHashString()) << "blocks are independent";

  MapModel moved(std::move(source));
  EXPECT_EQ(moved.minCompleteCnt_, 9) << "moving keeps the counters";
  EXPECT_EQ(moved.userRecord_, 11);
}

// The blocks are pushed straight into the list to set up a disorder with the main block last.
// Sorting gives "02", "05", "30" and then sets ids to list positions, so an id noted before Sort
// may name another block afterwards.
TEST(MapModel, SortPutsMainFirstAndRenumbers) {
  MapModel map;
  map.lstBlockList_.push_back(Block(3, 0, Type::Vertical, 2, 0, false));
  map.lstBlockList_.push_back(Block(0, 5, Type::Horizontal, 2, 1, false));
  map.lstBlockList_.push_back(Block(0, 2, Type::Horizontal, 2, 2, true));
  map.Sort();
  EXPECT_EQ(map.GetHashString(), "020530");
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    EXPECT_EQ(map.lstBlockList_[i].id_, static_cast<int>(i));
  }
  EXPECT_TRUE(map.lstBlockList_[0].isMainObject_);
}

TEST(MapModel, EnumeratesInListOrder) {
  MapModel map = MapOf({2020, 3211, 2401});
  std::vector<int> ids;
  for (const Block& block : map) ids.push_back(block.id_);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

}  // namespace
