// The play of one map on its own: which slides it accepts, what a move, an
// undo and the exit do to the counter, the move list and "solved".
#include "board/map_play.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Main car at (0, 2); car 1 horizontal at (2, 0); truck 2 vertical at
// column 3, rows 1 to 3, across the main car's row.
Data::MapModel Fixture() { return Data::MapFromPacked(std::vector<int>{2020, 2200, 3311}); }

TEST(MapPlay, AcceptsOnlySlidesThroughFreeCellsOnTheBoard) {
  const Data::MapModel map = Fixture();
  MapPlay play;
  play.Reset(&map);
  const struct {
    int id, move;
    bool ok;
  } cases[] = {
      {0, 0, true},    // a move of nothing always can
      {0, 1, true},    // (1, 2) is free
      {0, 2, false},   // (2, 2)-(3, 2): the truck is at column 3
      {0, -1, false},  // off the left edge
      {1, 2, true},    // car 1 to (4, 0)
      {1, 3, false},   // off the right edge
      {1, -2, true},   // to (0, 0)
      {2, 2, true},    // the truck to rows 3-5
      {2, 3, false},   // off the top
      {2, -1, false},  // down to row 0: car 1 holds (3, 0)
      {9, 0, false},   // no such block
  };
  for (const auto& c : cases) {
    EXPECT_EQ(play.CanMove(c.id, c.move), c.ok) << c.id << " by " << c.move;
  }
}

TEST(MapPlay, MovesCountUndosTakeBackAndTheStoredMapNeverMoves) {
  const Data::MapModel map = Fixture();
  MapPlay play;
  play.Reset(&map);
  EXPECT_FALSE(play.Move(0, 2, false));  // refused: nothing changes
  EXPECT_EQ(play.moveCnt_, 0);
  EXPECT_TRUE(play.lstMoveBlockHistory_.empty());
  EXPECT_TRUE(play.Move(2, 2, false));
  EXPECT_TRUE(play.Move(0, 0, false));  // no move: not counted, not listed
  EXPECT_EQ(play.moveCnt_, 1);
  ASSERT_EQ(play.lstMoveBlockHistory_.size(), 1u);
  EXPECT_EQ(play.lstMoveBlockHistory_[0].blockId_, 2);
  EXPECT_EQ(play.lstMoveBlockHistory_[0].moveVal_, 2);
  EXPECT_EQ(play.FindBlock(2)->y(), 3);
  EXPECT_EQ(map.lstBlockList_[2].y(), 1);

  const auto last = play.PopLastMove();
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(play.Move(last->blockId_, -last->moveVal_, true));
  EXPECT_EQ(play.moveCnt_, 0);
  EXPECT_TRUE(play.lstMoveBlockHistory_.empty());
  EXPECT_FALSE(play.PopLastMove().has_value());
  EXPECT_EQ(play.AddMoveCnt(-3), 0);  // never below 0
}

TEST(MapPlay, OnlyTwoSlidesOfOneBlockOneWayJoinIntoOneMove) {
  const Data::MapModel map = Fixture();
  MapPlay play;
  play.Reset(&map);
  EXPECT_FALSE(play.JoinLastMoves());  // nothing to join
  ASSERT_TRUE(play.Move(1, 1, false));
  EXPECT_FALSE(play.JoinLastMoves());  // one move alone
  ASSERT_TRUE(play.Move(1, 1, false));
  EXPECT_TRUE(play.JoinLastMoves());
  EXPECT_EQ(play.moveCnt_, 1);
  ASSERT_EQ(play.lstMoveBlockHistory_.size(), 1u);
  EXPECT_EQ(play.lstMoveBlockHistory_[0].moveVal_, 2);
  // Back the other way, and another block: each stays a move of its own.
  ASSERT_TRUE(play.Move(1, -1, false));
  EXPECT_FALSE(play.JoinLastMoves());
  ASSERT_TRUE(play.Move(2, 1, false));
  EXPECT_FALSE(play.JoinLastMoves());
  EXPECT_EQ(play.moveCnt_, 3);
  EXPECT_EQ(play.lstMoveBlockHistory_.size(), 3u);
  // The joined move undoes whole: car 1 back where it started.
  play.PopLastMove();
  play.PopLastMove();
  const auto joined = play.PopLastMove();
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(joined->moveVal_, 2);
}

TEST(MapPlay, TheMainCarAtTheExitSolvesAndThenNothingMoves) {
  const Data::MapModel map = Fixture();
  MapPlay play;
  play.Reset(&map);
  ASSERT_TRUE(play.Move(2, 2, false));
  EXPECT_FALSE(play.bSolved_);
  ASSERT_TRUE(play.Move(0, 4, false));
  EXPECT_TRUE(play.bSolved_);
  EXPECT_EQ(play.moveCnt_, 2);
  EXPECT_FALSE(play.CanMove(1, 1));
  EXPECT_FALSE(play.Move(0, -1, true));
  // A new attempt starts from the map again.
  play.Reset(&map);
  EXPECT_FALSE(play.bSolved_);
  EXPECT_EQ(play.moveCnt_, 0);
  EXPECT_EQ(play.FindBlock(0)->x(), 0);
  // Without a map, an empty board where nothing can move.
  play.Reset(nullptr);
  EXPECT_FALSE(play.CanMove(0, 0));
}

}  // namespace
