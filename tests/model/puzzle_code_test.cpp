// Puzzle codes: the board's reflection into the code, the round trip, the
// published puzzles of the genre and the one line of every refusal.
#include "model/puzzle_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/model/published_puzzles.h"

namespace {

using Data::Block;
using Data::MapModel;
using Type = Data::Block::Type;

// Six rows of six, the code's top row first.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string code;
  for (const char* row : rows) code += row;
  return code;
}

std::vector<int> Packed(const MapModel& map) {
  std::vector<int> packed;
  for (const Block& block : map) packed.push_back(Data::PackBlock(block));
  return packed;
}

std::vector<int> Ids(const MapModel& map) {
  std::vector<int> ids;
  for (const Block& block : map) ids.push_back(block.id_);
  return ids;
}

// The map of the level-file example: the main car at column 0 of the exit
// row 2, a truck upright in column 2 over rows 1 to 3. In the code our row
// y is the code's row y from the top, so the exit row is the third from the
// top, as the genre has it.
TEST(PuzzleCode, WritesOurRowsTopDownSoTheExitRowIsTheThird) {
  const MapModel map = Data::MapFromPacked(std::vector<int>{2020, 3211});
  EXPECT_EQ(Data::ToPuzzleCode(map), Rows({"oooooo",  //
                                           "ooBooo",  //
                                           "AABooo",  //
                                           "ooBooo",  //
                                           "oooooo",  //
                                           "oooooo"}));
  // A car on our bottom row is on the code's top row; one on our top row
  // on its last.
  const MapModel edges = Data::MapFromPacked(std::vector<int>{2320, 3000, 2450});
  EXPECT_EQ(Data::ToPuzzleCode(edges), Rows({"BBBooo",  //
                                             "oooooo",  //
                                             "oooAAo",  //
                                             "oooooo",  //
                                             "oooooo",  //
                                             "ooooCC"}));
}

// Eighteen cars fill the board: the letters run A to S, with no O (an
// empty cell to a reader that ignores case), and the code reads back to
// the same blocks with the same ids in the same order.
TEST(PuzzleCode, RoundTripKeepsBlocksAndIdsAndSkipsTheLetterO) {
  std::vector<int> full{2020};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; x += 2) {
      if (!(y == 2 && x == 0)) full.push_back(2000 + x * 100 + y * 10);
    }
  }
  const std::vector<std::vector<int>> maps = {
      {2020},
      {2120, 2421},
      {2020, 3211},
      {2320, 3021, 2410, 3340, 2140, 2210, 2521, 3111},
      {2020, 2000, 2131, 2430, 2230, 2211, 2400, 2200},
      full,
  };
  for (const std::vector<int>& packed : maps) {
    const MapModel map = Data::MapFromPacked(packed);
    ASSERT_EQ(map.lstBlockList_.size(), packed.size());
    const std::string code = Data::ToPuzzleCode(map);
    ASSERT_EQ(code.size(), 36u);
    const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(code);
    ASSERT_TRUE(parsed.map) << code << ": " << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(Packed(*parsed.map), packed) << code;
    EXPECT_EQ(Ids(*parsed.map), Ids(map)) << code;
    EXPECT_EQ(parsed.map->GetHashString(), map.GetHashString()) << code;
    EXPECT_TRUE(parsed.map->lstBlockList_.front().isMainObject_);
    for (std::size_t i = 1; i < parsed.map->lstBlockList_.size(); ++i) {
      EXPECT_FALSE(parsed.map->lstBlockList_[i].isMainObject_) << code;
    }
    EXPECT_EQ(parsed.map->minCompleteCnt_, 0) << "the caller solves";
    EXPECT_EQ(Data::ToPuzzleCode(*parsed.map), code);
  }
  const std::string fullCode = Data::ToPuzzleCode(Data::MapFromPacked(full));
  EXPECT_EQ(fullCode, Rows({"BBCCDD", "EEFFGG", "AAHHII", "JJKKLL", "MMNNPP", "QQRRSS"}));
}

// Other tools write '.' for empty cells, pad the code, order their letters
// as they like and use O as a car: the ids still follow the letters.
TEST(PuzzleCode, ReadsDotsSpacesAnyLetterOrderAndSmallLetters) {
  struct Case {
    std::string code;
    std::vector<int> packed;  // list order: A, then by letter
  };
  const Case cases[] = {
      {"  \t" + Rows({"......", "..B...", "AAB...", "..B...", "......", "......"}) + "\r\n", {2020, 3211}},
      // C comes before B in reading order, yet B gets id 1.
      {Rows({"CCoooo", "oooooo", "AAooBo", "ooooBo", "oooooo", "oooooo"}), {2020, 2421, 2000}},
      {Rows({"oooooo", "oooooo", "AAOooo", "ooOooo", "oooooo", "zzoooo"}), {2020, 2221, 2050}},
      {Rows({"oooooo", "oooooo", "AAoooZ", "oooooZ", "ooooob", "ooooob"}), {2020, 2521, 2541}},
  };
  for (const Case& c : cases) {
    const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(c.code);
    ASSERT_TRUE(parsed.map) << c.code << ": " << parsed.error;
    EXPECT_EQ(Packed(*parsed.map), c.packed) << c.code;
    std::vector<int> expectedIds;
    for (std::size_t i = 0; i < c.packed.size(); ++i) expectedIds.push_back(static_cast<int>(i));
    EXPECT_EQ(Ids(*parsed.map), expectedIds) << c.code;
  }
}

// Published puzzles (see the table's header for the source and its moves).
TEST(PuzzleCode, PublishedPuzzlesSolveInTheirKnownMinimum) {
  for (const TestSupport::PublishedPuzzle& puzzle : TestSupport::kPublishedPuzzles) {
    const Data::PuzzleCodeResult solved = Data::ParseAndSolvePuzzleCode(puzzle.code);
    ASSERT_TRUE(solved.map) << puzzle.code << ": " << solved.error;
    EXPECT_EQ(solved.map->minCompleteCnt_, puzzle.minimum) << puzzle.code;
    // Dots for empty cells are the same puzzle.
    std::string dotted = puzzle.code;
    std::replace(dotted.begin(), dotted.end(), 'o', '.');
    const Data::PuzzleCodeResult dots = Data::ParseAndSolvePuzzleCode(dotted);
    ASSERT_TRUE(dots.map) << dotted << ": " << dots.error;
    EXPECT_EQ(dots.map->minCompleteCnt_, puzzle.minimum) << dotted;
    EXPECT_EQ(dots.map->GetHashString(), solved.map->GetHashString()) << dotted;
  }
}

TEST(PuzzleCode, RefusesEachFaultWithItsOneLine) {
  struct Case {
    std::string code;
    const char* error;
  };
  const std::string good = Rows({"oooooo", "ooBooo", "AABooo", "ooBooo", "oooooo", "oooooo"});
  const Case cases[] = {
      {"", "The puzzle code is empty."},
      {" \n\t ", "The puzzle code is empty."},
      {good.substr(1), "A puzzle code has 36 cells; this one has 35."},
      {good + "o", "A puzzle code has 36 cells; this one has 37."},
      // Six rows of a pasted board, one per line: the line breaks are not cells.
      {"oooooo\nooBooo\nAABooo\nooBooo\noooooo\noooooo", "A puzzle code has 36 cells; this one has 41."},
      // Characters, not bytes: 35 cells and one e with an accent are 36.
      {good.substr(0, 35) + "\xc3\xa9",
       "Character 36 of the code is not a letter: only letters, o and . may appear."},
      {good.substr(0, 34) + "\xc3\xa9", "A puzzle code has 36 cells; this one has 35."},
      // Built by append: GCC 12 at -O3 takes `"..." + std::string&&` for an
      // overlapping copy (-Wrestrict) that is not there.
      {std::string(1, '\x80').append(good, 1),
       "Character 1 of the code is not a letter: only letters, o and . may appear."},
      {good.substr(0, 6) + "#" + good.substr(7),
       "Character 7 of the code is \"#\": only letters, o and . may appear."},
      {good.substr(0, 6) + " " + good.substr(7),
       "Character 7 of the code is \" \": only letters, o and . may appear."},
      {good.substr(0, 6) + "\t" + good.substr(7),
       "Character 7 of the code is not a letter: only letters, o and . may appear."},
      {good.substr(0, 6) + "3" + good.substr(7),
       "Character 7 of the code is \"3\": only letters, o and . may appear."},
      {Rows({"ooooox", "ooBooo", "AABooo", "ooBooo", "oooooo", "oooooo"}),
       "The code has a wall (x), and Gridlock boards have none."},
      // The first fault in reading order is the one told.
      {Rows({"x#oooo", "ooBooo", "AABooo", "ooBooo", "oooooo", "oooooo"}),
       "The code has a wall (x), and Gridlock boards have none."},
      {Rows({"#xoooo", "ooBooo", "AABooo", "ooBooo", "oooooo", "oooooo"}),
       "Character 1 of the code is \"#\": only letters, o and . may appear."},
      {Rows({"oooooo", "ooBooo", "ooBooo", "ooBooo", "oooooo", "oooooo"}), "The code has no main car (A)."},
      {Rows({"oooooo", "ooBooo", "aaBooo", "ooBooo", "oooooo", "oooooo"}), "The code has no main car (A)."},
      {Rows({"BBoooo", "oooooo", "AAooBB", "oooooo", "oooooo", "oooooo"}), "Car B stands in more than one place."},
      // The end of one row and the start of the next are not neighbours.
      {Rows({"ooooBB", "BBoooo", "AAoooo", "oooooo", "oooooo", "oooooo"}), "Car B stands in more than one place."},
      {Rows({"oooooB", "Booooo", "AAoooo", "oooooo", "oooooo", "oooooo"}), "Car B stands in more than one place."},
      {Rows({"BBoooo", "Booooo", "AAoooo", "oooooo", "oooooo", "oooooo"}), "Car B is not a straight line of cells."},
      {Rows({"BBoooo", "BBoooo", "AAoooo", "oooooo", "oooooo", "oooooo"}), "Car B is not a straight line of cells."},
      {Rows({"Cooooo", "oooooo", "AAoooo", "oooooo", "oooooo", "oooooo"}),
       "Car C is one cell long; cars are 2 or 3 cells long."},
      {Rows({"ooBooo", "ooBooo", "AABooo", "ooBooo", "oooooo", "oooooo"}),
       "Car B is 4 cells long; cars are 2 or 3 cells long."},
      {Rows({"oooooo", "oooooo", "AAoooo", "oooooo", "oooooo", "DDDDDD"}),
       "Car D is 6 cells long; cars are 2 or 3 cells long."},
      // Cars are told in letter order, whatever their places.
      {Rows({"Cooooo", "oooooo", "AAoooo", "oooooo", "oooooo", "BBBBoo"}),
       "Car B is 4 cells long; cars are 2 or 3 cells long."},
      {Rows({"oooooo", "ooBBoo", "AAoooo", "oooooo", "oooooo", "Zooooo"}),
       "Car Z is one cell long; cars are 2 or 3 cells long."},
      {Rows({"oooooo", "ooBBoo", "AAoooo", "oooooo", "oooooo", "Zoooob"}),
       "Car Z is one cell long; cars are 2 or 3 cells long."},
      {Rows({"oooooo", "ooBBoo", "AAoooo", "oooooo", "oooooo", "ZZooob"}),
       "Car b is one cell long; cars are 2 or 3 cells long."},
      {Rows({"oooooo", "ooBBoo", "AooooA", "oooooo", "oooooo", "oooooo"}), "Car A stands in more than one place."},
      {Rows({"oooooo", "ooBBoo", "Aooooo", "oooooo", "oooooo", "oooooo"}),
       "Car A is one cell long; cars are 2 or 3 cells long."},
      // The main car's shape comes before the other cars' faults.
      {Rows({"Cooooo", "Aooooo", "Aooooo", "oooooo", "oooooo", "oooooo"}),
       "The main car (A) is vertical; it must be horizontal."},
      {Rows({"oooooo", "oooooo", "AAAooo", "oooooo", "oooooo", "oooooo"}),
       "The main car (A) is 3 cells long; it must be 2."},
      {Rows({"AAoooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"}),
       "The main car (A) is on row 1; it must be on row 3, the exit's row."},
      {Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "ooooAA"}),
       "The main car (A) is on row 6; it must be on row 3, the exit's row."},
      {Rows({"oooooo", "oooooo", "ooooAA", "oooooo", "oooooo", "oooooo"}), "The main car (A) is already at the exit."},
  };
  for (const Case& c : cases) {
    const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(c.code);
    EXPECT_FALSE(parsed.map) << c.code;
    EXPECT_EQ(parsed.error, c.error) << c.code;
    // Solving adds nothing to a code that does not parse.
    EXPECT_EQ(Data::ParseAndSolvePuzzleCode(c.code).error, c.error) << c.code;
  }
}

// A board with every car in place but the way closed for good: a truck
// across the exit row to the right of the main car cannot move off it.
TEST(PuzzleCode, SolvingRefusesABoardWithNoWayOut) {
  const std::string shut = Rows({"oooooo", "oooooo", "AAoBBB", "oooooo", "oooooo", "oooooo"});
  const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(shut);
  ASSERT_TRUE(parsed.map) << parsed.error;
  const Data::PuzzleCodeResult solved = Data::ParseAndSolvePuzzleCode(shut);
  EXPECT_FALSE(solved.map);
  EXPECT_EQ(solved.error, "This puzzle has no way out.");
  // And one move from open: the truck lifted off the row.
  const Data::PuzzleCodeResult open =
      Data::ParseAndSolvePuzzleCode(Rows({"oooooo", "oooBoo", "AAoBoo", "oooBoo", "oooooo", "oooooo"}));
  ASSERT_TRUE(open.map) << open.error;
  EXPECT_EQ(open.map->minCompleteCnt_, 2);
}

}  // namespace
