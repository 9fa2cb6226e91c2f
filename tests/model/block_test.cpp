// Block encoding and decoding, geometry, keys, ordering and overlap.
#include "model/block.h"

#include <gtest/gtest.h>

#include "model/map_model.h"

namespace {

using Data::Block;
using Type = Data::Block::Type;

// The decimal digits are length, x, y and axis, where 1 is vertical and 0 horizontal: 3211 is
// three cells long, starts at column 2, row 1, and stands vertically. The id and the main flag are
// not in the number, so they are passed beside it.
TEST(Block, DecodesPackedValues) {
  struct Case {
    int value;
    int x, y, len;
    Type type;
  };
  for (const Case& c : {Case{2021, 0, 2, 2, Type::Vertical}, Case{3300, 3, 0, 3, Type::Horizontal},
                        Case{2020, 0, 2, 2, Type::Horizontal}, Case{3211, 2, 1, 3, Type::Vertical},
                        Case{2551, 5, 5, 2, Type::Vertical}}) {
    Block b(c.value, false, 4);
    EXPECT_EQ(b.x(), c.x) << c.value;
    EXPECT_EQ(b.y(), c.y) << c.value;
    EXPECT_EQ(b.len_, c.len) << c.value;
    EXPECT_EQ(b.type_, c.type) << c.value;
    EXPECT_EQ(b.id_, 4);
    EXPECT_FALSE(b.isMainObject_);
    EXPECT_EQ(Data::PackBlock(b), c.value) << "encoding is the inverse of decoding";
  }
  EXPECT_TRUE(Block(2020, true, 0).isMainObject_);
}

// The stored position is the lowest cell, and top() and right() are the last cells covered, not
// one past them: row 2 with length 3 gives top 2 + 3 - 1 = 4. Across the axis a block is one cell
// wide, so right() of the vertical block stays at its column, 0.
TEST(Block, ExtentsFollowTheAxis) {
  Block vertical(0, 2, Type::Vertical, 3, 1, false);
  EXPECT_EQ(vertical.width(), 1);
  EXPECT_EQ(vertical.height(), 3);
  EXPECT_EQ(vertical.top(), 4);
  EXPECT_EQ(vertical.right(), 0);
  Block horizontal(3, 0, Type::Horizontal, 3, 2, false);
  EXPECT_EQ(horizontal.width(), 3);
  EXPECT_EQ(horizontal.height(), 1);
  EXPECT_EQ(horizontal.right(), 5);
  EXPECT_EQ(horizontal.top(), 0);
}

// The sign gives the direction: positive is right or up, negative is left or down. Thus 1 + 3 = 4
// changes x alone, and 2 - 2 = 0 changes y alone.
TEST(Block, MoveSlidesAlongTheAxisOnly) {
  Block horizontal(1, 2, Type::Horizontal, 2, 0, true);
  horizontal.Move(3);
  EXPECT_EQ(horizontal.x(), 4);
  EXPECT_EQ(horizontal.y(), 2);
  Block vertical(1, 2, Type::Vertical, 2, 1, false);
  vertical.Move(-2);
  EXPECT_EQ(vertical.x(), 1);
  EXPECT_EQ(vertical.y(), 0);
}

// The key holds position only; length and axis do not appear in it.
TEST(Block, HashIsColumnThenRow) {
  EXPECT_EQ(Block(1, 2, Type::Horizontal, 2, 0, true).GetHashString(), "12");
  EXPECT_EQ(Block(5, 0, Type::Vertical, 3, 1, false).ToString(), "50");
}

TEST(Block, CopyIsDeep) {
  Block original(1, 1, Type::Vertical, 2, 3, false);
  Block copy(original);
  copy.Move(2);
  EXPECT_EQ(original.y(), 1);
  EXPECT_EQ(copy.y(), 3);
  EXPECT_EQ(copy.id_, 3);
}

// Two blocks intersect when they share a cell. The vertical block covers column 2, rows 1 to 3, so
// a row-2 block over columns 0 to 2 meets it at (2, 2), while one ending at column 1 does not.
TEST(Block, IntersectionCases) {
  struct Case {
    Block a, b;
    bool expected;
    const char* what;
  };
  const Case cases[] = {
      {Block(0, 0, Type::Horizontal, 2, 1, false), Block(2, 0, Type::Horizontal, 2, 2, false),
       false, "touching on a row"},
      {Block(0, 0, Type::Horizontal, 3, 1, false), Block(2, 0, Type::Horizontal, 2, 2, false),
       true, "overlapping on a row"},
      {Block(2, 1, Type::Vertical, 3, 1, false), Block(0, 2, Type::Horizontal, 3, 2, false), true,
       "crossing"},
      {Block(2, 1, Type::Vertical, 3, 1, false), Block(0, 2, Type::Horizontal, 2, 2, false), false,
       "stopping short of a column"},
      {Block(2, 1, Type::Vertical, 3, 1, false), Block(2, 4, Type::Vertical, 2, 2, false), false,
       "touching on a column"},
      {Block(2, 1, Type::Vertical, 3, 7, false), Block(2, 2, Type::Vertical, 3, 7, false), false,
       "same id never intersects"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Block::IsIntersection(c.a, c.b), c.expected) << c.what;
    EXPECT_EQ(Block::IsIntersection(c.b, c.a), c.expected) << c.what << " (swapped)";
  }
  // A copy keeps its id, and equal ids never intersect, so a block can be tried at a new place
  // without colliding with itself.
  Block self(0, 0, Type::Horizontal, 2, 1, false);
  EXPECT_FALSE(Block::IsIntersection(self, self));
  Block moved(self);
  moved.Move(1);
  EXPECT_FALSE(Block::IsIntersection(self, moved)) << "a moved copy never blocks its original";
}

// The main block's key "42" is greater than both others, so its -1 comes from the flag, not the
// key. Between the others, "05" comes before "30".
TEST(Block, CompareToPutsTheMainBlockFirstThenHashOrder) {
  Block main(4, 2, Type::Horizontal, 2, 0, true);
  Block low(0, 5, Type::Vertical, 2, 1, false);
  Block high(3, 0, Type::Vertical, 2, 2, false);
  EXPECT_EQ(main.CompareTo(&low), -1);
  EXPECT_EQ(low.CompareTo(&main), 1);
  EXPECT_EQ(low.CompareTo(&high), -1);
  EXPECT_EQ(high.CompareTo(&low), 1);
  EXPECT_EQ(low.CompareTo(&low), 0);
  EXPECT_EQ(low.CompareTo(nullptr), 1);
}

// Columns and rows run from 0 to 5. A vertical block of three at row 4 would reach row 6; at row 3
// it ends at 5 and fits.
TEST(Block, CheckBoundaryAtTheEdges) {
  Data::MapModel map;
  EXPECT_FALSE(map.CheckBoundary(Block(0, 4, Type::Vertical, 3, 1, false)));
  EXPECT_TRUE(map.CheckBoundary(Block(0, 3, Type::Vertical, 3, 1, false)));
  EXPECT_TRUE(map.CheckBoundary(Block(4, 5, Type::Horizontal, 2, 1, false)));
  EXPECT_FALSE(map.CheckBoundary(Block(5, 5, Type::Horizontal, 2, 1, false)));
  EXPECT_FALSE(map.CheckBoundary(Block(-1, 0, Type::Horizontal, 2, 1, false)));
  EXPECT_FALSE(map.CheckBoundary(Block(0, -1, Type::Vertical, 2, 1, false)));
}

}  // namespace
