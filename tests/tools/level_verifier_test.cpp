// The level checker: one line per fault, one per sound file; every car
// matters, no corridors, and no two maps are one puzzle or near-twins.
#include "tools/level_verifier.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/level_generator.h"

namespace {

using LevelTools::LevelFileInput;
using LevelTools::VerifyLevelFiles;

// A block's four digits are length, column, row and orientation, with row 0 at the bottom. In the
// first map the truck 3211 covers rows 1 to 3 of column 2, so it rises to rows 3 to 5 and the main
// block then slides out: two moves. The second map differs in both blocks, and a vertical truck
// cannot change its column, so the pair is neither a near-twin nor one state space.
TEST(LevelVerifier, SoundFileGetsOneOkLine) {
  auto report = VerifyLevelFiles(
      {{"easy_level.json", R"([{"level": 2, "map": [2020, 3211]}, {"level": 2, "map": [2120, 3311]}])"}});
  EXPECT_EQ(report.faults, 0);
  EXPECT_EQ(report.lines, std::vector<std::string>{"easy_level.json: 2 maps ok"});
}

// Each map gives exactly one line, so a broken board is not also reported for what follows from
// it. With 3241 the truck would need rows 4 to 6 of a board that ends at row 5, and no second line
// complains about the minimum.
TEST(LevelVerifier, EachFaultHasItsLine) {
  struct Case {
    const char* map;
    const char* line;
  };
  // Orientation 0 is horizontal and 1 vertical, so 2021 is a vertical car and 3020 a horizontal
  // truck. 2420 already covers columns 4 and 5, at the exit. In the unsolvable map, 3401 and 3431
  // fill all six cells of column 4, so neither can ever leave row 2.
  const Case cases[] = {
      {R"({"level": 3, "map": [2020, 3211]})", "f.json map 0: level 3 but the minimum is 2"},
      {R"({"level": 2, "map": [2020, 3241]})", "f.json map 0 block 1: 3241 leaves the board"},
      {R"({"level": 2, "map": [2020, 2111]})", "f.json map 0 block 1: overlaps block 0"},
      {R"({"level": 2, "map": [2020, 3215]})", "f.json map 0 block 1: 3215 has orientation 5"},
      {R"({"level": 2, "map": [2020, 1211]})", "f.json map 0 block 1: 1211 is shorter than two cells"},
      {R"({"level": 2, "map": [2020, -3211]})", "f.json map 0 block 1: -3211 is negative"},
      {R"({"level": 2, "map": [2021, 3311]})", "f.json map 0: the main block is not a horizontal car"},
      {R"({"level": 2, "map": [3020, 3311]})", "f.json map 0: the main block is not a horizontal car"},
      {R"({"level": 2, "map": [2010, 3211]})", "f.json map 0: the main block is on row 1, not on the exit's row 2"},
      {R"({"level": 1, "map": [2420]})", "f.json map 0: the main block is already at the exit"},
      {R"({"level": 1, "map": [2020, 2001]})", "f.json map 0: the main block's way is already clear"},
      {R"({"level": 2, "map": [2020, 3401, 3431]})", "f.json map 0: cannot be solved"},
      {R"({"level": 2, "map": []})", "f.json map 0: no blocks"},
      // The truck alone already needs two moves; the car at column 5 is
      // never in the way.
      {R"({"level": 2, "map": [2020, 3211, 2501]})",
       "f.json map 0 block 2: does not matter (the minimum stays 2 without it)"},
  };
  for (const Case& c : cases) {
    // The brackets make each case a file of one map, which is why the expected lines name map 0.
    auto report = VerifyLevelFiles({{"f.json", std::string("[") + c.map + "]"}});
    EXPECT_EQ(report.faults, 1) << c.map;
    EXPECT_EQ(report.lines, std::vector<std::string>{c.line}) << c.map;
  }
}

// A clear way is a fault when other blocks stand on the board, as [2020, 2001] shows above. With
// the main block alone it passes, at level 1 for its single slide from columns 0 and 1 to columns
// 4 and 5.
TEST(LevelVerifier, TheMainBlockAloneIsTheLessonOfTheFinalSlide) {
  auto report = VerifyLevelFiles({{"easy_level.json", R"([{"level": 1, "map": [2020]}])"}});
  EXPECT_EQ(report.faults, 0);
  EXPECT_EQ(report.lines, std::vector<std::string>{"easy_level.json: 1 maps ok"});
}

// The truck must rise to the top of its column; a car on row 4 or 5 stands
// in its way (three moves), without it two.
constexpr const char* kTruck = R"({"level": 2, "map": [2120, 3401]})";
constexpr const char* kTruckCarRow4 = R"({"level": 3, "map": [2120, 3401, 2440]})";
constexpr const char* kTruckCarRow5 = R"({"level": 3, "map": [2120, 3401, 2450]})";
// A truck on the car's cells: the car stretched, a near-twin of the map
// with the car; a truck on row 5 shares no cell with the car on row 4.
constexpr const char* kTruckTruckRow4 = R"({"level": 3, "map": [2120, 3401, 3340]})";
constexpr const char* kTruckTruckRow5 = R"({"level": 3, "map": [2120, 3401, 3350]})";

TEST(LevelVerifier, NearTwinsAreNamedWithBothMapsAndTheBlock) {
  struct Case {
    std::vector<LevelFileInput> files;
    std::vector<std::string> lines;
  };
  auto file = [](const char* name, std::vector<const char*> maps) {
    std::string text = "[";
    for (std::size_t i = 0; i < maps.size(); ++i) text += (i > 0 ? ", " : "") + std::string(maps[i]);
    return LevelFileInput{name, text + "]"};
  };
  const Case cases[] = {
      {{file("f.json", {kTruck, kTruckCarRow4})},
       {"f.json map 1: a near-twin of f.json map 0 (block 2440 added)"}},
      {{file("f.json", {kTruckCarRow4, kTruck})},
       {"f.json map 1: a near-twin of f.json map 0 (block 2440 taken away)"}},
      {{file("f.json", {kTruckCarRow4, kTruckCarRow5})},
       {"f.json map 1: a near-twin of f.json map 0 (block 2440 moved to 2450)"}},
      {{file("a.json", {kTruckCarRow5}), file("b.json", {kTruckTruckRow4, kTruck})},
       {"a.json: 1 maps ok", "b.json map 1: a near-twin of a.json map 0 (block 2450 taken away)",
        "b.json map 1: a near-twin of b.json map 0 (block 3340 taken away)"}},
      {{file("f.json", {kTruck, kTruckCarRow4, kTruckCarRow5})},
       {"f.json map 1: a near-twin of f.json map 0 (block 2440 added)",
        "f.json map 2: a near-twin of f.json map 0 (block 2450 added)",
        "f.json map 2: a near-twin of f.json map 1 (block 2440 moved to 2450)"}},
      {{file("f.json", {kTruckCarRow4, kTruckTruckRow4})},
       {"f.json map 1: a near-twin of f.json map 0 (block 2440 reshaped into 3340)"}},
      {{file("f.json", {kTruckCarRow4, kTruckTruckRow5})}, {"f.json: 2 maps ok"}},
  };
  for (const Case& c : cases) {
    auto report = VerifyLevelFiles(c.files);
    EXPECT_EQ(report.lines, c.lines) << c.files.back().text;
    EXPECT_EQ(report.faults, static_cast<int>(std::count_if(c.lines.begin(), c.lines.end(), [](const std::string& line) {
                return line.find("near-twin") != std::string::npos;
              })));
  }
}

// The stated level is the true minimum and the blocks all matter, so the corridor is the only
// thing left to report.
TEST(LevelVerifier, ALongMapWhoseStartOffersOneSlideIsACorridor) {
  // 34 moves through only 626 configurations, and the start leaves one
  // slide to make.
  auto report = VerifyLevelFiles({{"hard_level.json",
                                   R"([{"level": 34, "map": [2020, 3350, 3521, 2501, 2211, 2150, 2331, )"
                                   R"(3031, 2421, 2200, 2101, 2311, 2401, 2231]}])"}});
  EXPECT_EQ(report.faults, 1);
  EXPECT_EQ(report.lines, std::vector<std::string>{
                              "hard_level.json map 0: a corridor: 34 moves and the start offers one slide only"});
}

// A file that cannot be read as maps is refused as a whole: the reader's message follows the file
// name and a colon, and there is no ok line.
TEST(LevelVerifier, RefusedShapeIsOneFault) {
  auto report = VerifyLevelFiles({{"f.json", R"([{"level": 2}])"}});
  EXPECT_EQ(report.faults, 1);
  EXPECT_EQ(report.lines, std::vector<std::string>{"f.json: map 0: no \"map\""});
}

// The last map lacks 2250 and so is one block away from both maps before it, yet it is named only
// against a.json. A map already refused as a repeat is not used for further comparisons, which
// keeps one repeat from multiplying the lines.
TEST(LevelVerifier, SameBlocksInAnyOrderAcrossFilesAreOneConfiguration) {
  auto report = VerifyLevelFiles({
      {"a.json", R"([{"level": 3, "map": [2020, 3211, 2250]}])"},
      {"b.json", R"([{"level": 3, "map": [2020, 2250, 3211]}, {"level": 2, "map": [2020, 3211]}])"},
  });
  EXPECT_EQ(report.faults, 2);
  EXPECT_EQ(report.lines,
            (std::vector<std::string>{"a.json: 1 maps ok",
                                      "b.json map 0: the same configuration as a.json map 0",
                                      "b.json map 1: a near-twin of a.json map 0 (block 2250 taken away)"}));
}

}  // namespace

namespace {

// The car on row 5 keeps the truck from rising, so both matter (3 moves).
// Dropping the truck one cell is one move: the same puzzle.
constexpr const char* kStart = R"({"level": 3, "map": [2020, 3211, 2250]})";
// The truck now covers rows 0 to 2 and still blocks row 2, so the minimum stays 3.
constexpr const char* kOneMoveOn = R"({"level": 3, "map": [2020, 3201, 2250]})";
constexpr const char* kOneMoveOnReordered = R"({"level": 3, "map": [2020, 2250, 3201]})";

// These two maps also differ by one moved block, which would make them near-twins. Only the state
// space line is expected, so the stronger finding replaces the weaker one.
TEST(LevelVerifier, MapsOneMoveApartAreOneStateSpace) {
  auto oneFile = VerifyLevelFiles({{"f.json", std::string("[") + kStart + ", " + kOneMoveOn + "]"}});
  EXPECT_EQ(oneFile.faults, 1);
  EXPECT_EQ(oneFile.lines,
            std::vector<std::string>{
                "f.json map 1: the same state space as f.json map 0 (one can be played into the other)"});
  // Here the truck has moved and the blocks are listed in another order, so the match cannot rest
  // on the order of the list.
  auto twoFiles = VerifyLevelFiles({{"a.json", std::string("[") + kStart + "]"},
                                    {"b.json", std::string("[") + kOneMoveOnReordered + "]"}});
  EXPECT_EQ(twoFiles.faults, 1);
  EXPECT_EQ(twoFiles.lines,
            (std::vector<std::string>{
                "a.json: 1 maps ok",
                "b.json map 0: the same state space as a.json map 0 (one can be played into the other)"}));
}

// The main block and the car could each slide one column over, but the truck stands in column 2 in
// one map and column 3 in the other. With three blocks changed they are not near-twins either.
TEST(LevelVerifier, NeighbouringLayoutsAreDifferentSpaces) {
  // The same cars one lane apart: no move turns one into the other.
  auto report = VerifyLevelFiles(
      {{"f.json", std::string("[") + kStart + R"(, {"level": 3, "map": [2120, 3311, 2350]}])"}});
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
}

TEST(LevelVerifier, LinesDoNotDependOnTheThreads) {
  // Three of the four maps are at fault, each in its own way: one shares the first map's state
  // space, one has a car that does not matter, and one claims level 9 where the minimum is 2. The
  // last is also one block short of the first map, but a map at fault by itself gets no near-twin
  // line.
  std::string text = std::string("[") + kStart + ", " + kOneMoveOn + R"(, {"level": 2, "map": [2020, 3211, 2501]}, {"level": 9, "map": [2020, 3211]}])";
  auto one = VerifyLevelFiles({{"f.json", text}}, 1);
  auto many = VerifyLevelFiles({{"f.json", text}}, 3);
  EXPECT_EQ(one.faults, 3);
  // The order of the lines is compared too, so results from several threads must come out in map
  // order.
  EXPECT_EQ(one.lines, many.lines);
}

// The texts start with a colon or a block number so that a file name and map number can be put in
// front, as in the lines expected above.
TEST(BoardFaults, NamesWhatMakesAMapUnplayable) {
  EXPECT_TRUE(LevelTools::BoardFaults({2020, 3211}).empty());
  EXPECT_EQ(LevelTools::BoardFaults({}), std::vector<std::string>{": no blocks"});
  EXPECT_EQ(LevelTools::BoardFaults({2020, 1011}),
            std::vector<std::string>{" block 1: 1011 is shorter than two cells"});
  EXPECT_EQ(LevelTools::BoardFaults({2021, 3311}),
            std::vector<std::string>{": the main block is not a horizontal car"});
}

}  // namespace

namespace {

using LevelTools::MapMeasure;

// A graded file's curve: the places where the walk time falls below half
// the one before, and Spearman's rank correlation of the walk time with
// the place (ties share their mean rank).
TEST(LevelVerifier, TheCurveCountsHalvingsAndRanks) {
  auto measures = [](std::vector<double> walks) {
    std::vector<MapMeasure> out;
    for (std::size_t i = 0; i < walks.size(); ++i) out.push_back({i, 4, walks[i]});
    return out;
  };
  struct Case {
    std::vector<double> walks;
    std::vector<std::size_t> halvings;
    double rank;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {}, 1.0},
      {{4, 3, 2, 1}, {}, -1.0},       // falling all along, never below half (2 to 1 is half)
      {{4, 3, 1, 2}, {2}, -0.8},
      {{10, 4, 20, 9}, {1, 3}, 0.0},  // ranks 3 1 4 2 against 1 2 3 4
      {{5, 5, 5}, {}, 0.0},           // nothing to rank by
  };
  for (const Case& c : cases) {
    const LevelTools::CurveFacts curve = LevelTools::CurveOf(measures(c.walks));
    EXPECT_EQ(curve.halvings, c.halvings) << testing::PrintToString(c.walks);
    EXPECT_NEAR(curve.rankCorrelation, c.rank, 1e-12) << testing::PrintToString(c.walks);
  }
  EXPECT_TRUE(LevelTools::IsGradedFile("hard_level.json"));
  EXPECT_FALSE(LevelTools::IsGradedFile("random_level.json")) << "played in any order";
  EXPECT_FALSE(LevelTools::IsGradedFile("daily_pool.json")) << "ordered by the calendar";
}

}  // namespace
