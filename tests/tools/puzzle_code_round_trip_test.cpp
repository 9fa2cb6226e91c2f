// Puzzle codes keep the puzzle: every shipped map read back from its code
// has the same blocks and the very same configurations, and the published
// puzzles have as many configurations here as their source counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/level_file.h"
#include "model/puzzle_code.h"
#include "model/search_board.h"
#include "tests/model/published_puzzles.h"
#include "tests/support/shipped_levels.h"
#include "tools/state_space.h"

namespace {

constexpr std::size_t kLimit = std::size_t{1} << 20;

// The configurations reachable from `map`, sorted, and the distance of the
// start to a clear way.
struct Space {
  std::vector<Data::SearchBoard::Key> keys;
  int distance = -1;
};

Space SpaceOf(const Data::MapModel& map) {
  // One walker for all: its buffers are megabytes to make afresh.
  static LevelTools::StateSpace space;
  Data::SearchBoard board;
  EXPECT_TRUE(board.Build(map));
  const Data::SearchBoard::Key start = board.KeyOf(map);
  EXPECT_TRUE(space.Explore(board, start, kLimit));
  Space out;
  out.keys.assign(space.States().begin(), space.States().end());
  for (std::size_t i = 0; i < space.Size(); ++i) {
    if (space.States()[i] == start) out.distance = space.Distance(i);
  }
  std::sort(out.keys.begin(), out.keys.end());
  return out;
}

// The keys name each block by its list position, so equal key sets mean
// the same cars reach the same places: the reflection into the code and
// back has changed nothing a move can tell. The distance in the state space
// (a walk of its own, not the solver's search) agrees with the file's
// minimum, the main car's last slide aside. One file a test, as the walks
// take a while.
class PuzzleCodeShippedFile : public testing::TestWithParam<const char*> {};

TEST_P(PuzzleCodeShippedFile, EveryMapKeepsItsStateSpace) {
  const char* name = GetParam();
  const std::vector<GameData::LevelFileMap> maps = TestSupport::LoadShippedLevel(name);
  ASSERT_FALSE(maps.empty()) << name;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const Data::MapModel map = Data::MapFromPacked(maps[i].map);
    const std::string code = Data::ToPuzzleCode(map);
    const Data::PuzzleCodeResult back = Data::ParsePuzzleCode(code);
    ASSERT_TRUE(back.map) << name << " map " << i << ": " << back.error;
    std::vector<int> packed;
    for (const Data::Block& block : *back.map) packed.push_back(Data::PackBlock(block));
    EXPECT_EQ(packed, maps[i].map) << name << " map " << i << ": " << code;
    const Space before = SpaceOf(map);
    const Space after = SpaceOf(*back.map);
    EXPECT_EQ(after.keys, before.keys) << name << " map " << i << ": " << code;
    EXPECT_EQ(after.distance + 1, maps[i].level) << name << " map " << i << ": " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PuzzleCodeShippedFile,
                         testing::Values("easy_level", "normal_level", "hard_level", "random_level"),
                         [](const testing::TestParamInfo<const char*>& file) { return std::string(file.param); });

// Read the wrong way up, the codes would put the main car on row 3 of ours
// and be refused; read our way, each reaches exactly as many configurations
// as the database counts, and its minimum is the state space's distance.
TEST(PuzzleCodeRoundTrip, PublishedPuzzlesHaveTheirSourcesStateSpace) {
  for (const TestSupport::PublishedPuzzle& puzzle : TestSupport::kPublishedPuzzles) {
    const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(puzzle.code);
    ASSERT_TRUE(parsed.map) << puzzle.code << ": " << parsed.error;
    const Space space = SpaceOf(*parsed.map);
    EXPECT_EQ(space.keys.size(), puzzle.configurations) << puzzle.code;
    EXPECT_EQ(space.distance + 1, puzzle.minimum) << puzzle.code;
  }
}

}  // namespace
