// The generator on a small budget: deterministic, and every map it makes
// passes the checker and keeps the promises of the level files.
#include "tools/level_generator.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "tests/support/heap_bytes.h"
#include "model/search_board.h"
#include "tools/level_verifier.h"
#include "tools/state_space.h"

namespace {

using LevelTools::GeneratedMap;

using TestSupport::HeapBytes;

LevelTools::GeneratorOptions Small(std::uint64_t seed, int threads) {
  return {.seed = seed,
          .layouts = 150,
          .climbs = 2,
          .climbSteps = 40,
          .threads = threads,
          .componentLimit = 20000,
          .shapeLayouts = 60,
          .shapeClimbs = 1,
          .shapeWalkSteps = 20};
}

TEST(LevelGenerator, SameSeedSameFilesWhateverTheThreads) {
  auto one = LevelTools::GenerateLevels(Small(5, 2));
  auto many = LevelTools::GenerateLevels(Small(5, 4));
  EXPECT_EQ(LevelTools::LevelFileText(one.easy), LevelTools::LevelFileText(many.easy));
  EXPECT_EQ(LevelTools::LevelFileText(one.normal), LevelTools::LevelFileText(many.normal));
  EXPECT_EQ(LevelTools::LevelFileText(one.hard), LevelTools::LevelFileText(many.hard));
  EXPECT_EQ(LevelTools::LevelFileText(one.random), LevelTools::LevelFileText(many.random));
  auto other = LevelTools::GenerateLevels(Small(6, 4));
  EXPECT_NE(LevelTools::LevelFileText(one.easy), LevelTools::LevelFileText(other.easy));
}

TEST(LevelGenerator, MapsPassTheCheckerAndStayInTheirBands) {
  auto levels = LevelTools::GenerateLevels(Small(11, 0));
  ASSERT_FALSE(levels.easy.empty());
  ASSERT_FALSE(levels.normal.empty());
  auto report = LevelTools::VerifyLevelFiles({
      {"easy_level.json", LevelTools::LevelFileText(levels.easy)},
      {"normal_level.json", LevelTools::LevelFileText(levels.normal)},
      {"hard_level.json", LevelTools::LevelFileText(levels.hard)},
      {"random_level.json", LevelTools::LevelFileText(levels.random)},
  });
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
  auto band = [](const std::vector<GeneratedMap>& maps, int lo, int hi) {
    int previous = 0, run = 0;
    for (const GeneratedMap& map : maps) {
      EXPECT_GE(map.level, lo);
      EXPECT_LE(map.level, hi);
      run = map.level == previous ? run + 1 : 1;
      EXPECT_LE(run, LevelTools::kLongestRun) << "a run at one minimum is broken up";
      previous = map.level;
      EXPECT_TRUE(LevelTools::EveryBlockMatters(map.blocks, map.level));
    }
  };
  const auto lessons = LevelTools::LessonMaps();
  ASSERT_GE(levels.easy.size(), lessons.size());
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    EXPECT_EQ(levels.easy[i].blocks, lessons[i].blocks) << "the lessons open the easy level";
  }
  band(levels.easy, 1, 10);
  band(levels.normal, 11, 20);
  band(levels.hard, 21, 60);
}

// The daily pool on a small budget: a map per day in the day's band,
// none of a map shipped already, the same whatever the threads.
TEST(LevelGenerator, TheDailyPoolFillsEachDayFromItsBandAndLeavesTheShippedMapsOut) {
  LevelTools::GeneratorOptions options{.seed = 3, .layouts = 200, .climbs = 0, .threads = 2, .componentLimit = 20000};
  std::vector<LevelTools::DayBand> days;
  for (int i = 0; i < 8; ++i) days.push_back(i % 2 == 0 ? LevelTools::DayBand{6, 7} : LevelTools::DayBand{8, 9});
  const auto pool = LevelTools::GenerateDailyPool(options, {}, days);
  ASSERT_EQ(pool.size(), days.size());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    EXPECT_GE(pool[i].level, days[i].lo) << "day " << i;
    EXPECT_LE(pool[i].level, days[i].hi) << "day " << i;
  }
  const auto report = LevelTools::VerifyLevelFiles({{"daily_pool.json", LevelTools::LevelFileText(pool)}});
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
  options.threads = 3;
  EXPECT_EQ(LevelTools::LevelFileText(LevelTools::GenerateDailyPool(options, {}, days)), LevelTools::LevelFileText(pool));

  // Told that the first pool ships already, a second takes none of its
  // puzzles and no map within one block of one.
  const auto other = LevelTools::GenerateDailyPool(options, pool, days);
  ASSERT_EQ(other.size(), days.size());
  std::vector<LevelTools::LevelFileInput> both = {{"shipped.json", LevelTools::LevelFileText(pool)},
                                                  {"daily_pool.json", LevelTools::LevelFileText(other)}};
  const auto joint = LevelTools::VerifyLevelFiles(both);
  EXPECT_EQ(joint.faults, 0) << testing::PrintToString(joint.lines);

  // A band nothing fills ends the pool the day before.
  const auto cut = LevelTools::GenerateDailyPool(options, {}, {{6, 7}, {8, 9}, {55, 55}, {6, 7}});
  EXPECT_EQ(cut.size(), 2u);
}

TEST(LevelGenerator, WritesTheFourFiles) {
  auto folder = std::filesystem::temp_directory_path() /
                ("gridlock_generator_test_" + std::to_string(getpid()));
  LevelTools::GeneratedLevels levels;
  levels.easy = {{4, {2020, 3211}}};
  std::string error;
  ASSERT_TRUE(LevelTools::WriteLevelFiles(levels, folder, error)) << error;
  for (const char* name : {"easy_level.json", "normal_level.json", "hard_level.json",
                           "random_level.json"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  }
  EXPECT_EQ(LevelTools::LevelFileText(levels.easy), "[\n{\"level\": 4, \"map\": [2020, 3211]}\n]\n");
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST(LevelGenerator, StateSpaceNamesTellPuzzlesApart) {
  const std::vector<int> start = {2020, 3211, 2250};
  const std::vector<int> oneMoveOn = {2020, 3201, 2250};   // the truck one cell down
  const std::vector<int> reordered = {2020, 2250, 3201};   // the same, listed otherwise
  const std::vector<int> oneLaneOver = {2120, 3311, 2350};  // no move reaches it
  EXPECT_FALSE(LevelTools::StateSpaceName(start).empty());
  EXPECT_EQ(LevelTools::StateSpaceName(start), LevelTools::StateSpaceName(oneMoveOn));
  EXPECT_EQ(LevelTools::StateSpaceName(start), LevelTools::StateSpaceName(reordered));
  EXPECT_NE(LevelTools::StateSpaceName(start), LevelTools::StateSpaceName(oneLaneOver));
  EXPECT_TRUE(LevelTools::StateSpaceName({2020, 2111}).empty()) << "overlapping blocks";
  EXPECT_TRUE(LevelTools::StateSpaceName(start, 3).empty()) << "more configurations than the limit";
}

TEST(LevelGenerator, TheWalkAndTheSolverAgreeOnMinimums) {
  for (const std::vector<int>& blocks :
       {std::vector<int>{2020, 3211}, std::vector<int>{2020, 3211, 2250},
        std::vector<int>{2120, 3131, 3421, 3350}, std::vector<int>{2020, 3401, 3431},
        std::vector<int>{2020, 3200, 2110, 2150, 2030, 2311, 2350, 2331, 2440, 3411, 2501, 2001,
                         2521, 2221}}) {
    LevelTools::SpaceFacts facts;
    ASSERT_TRUE(LevelTools::DescribeSpace(blocks, facts));
    EXPECT_EQ(facts.minimum, LevelTools::MinimumMoves(Data::MapFromPacked(blocks)))
        << testing::PrintToString(blocks);
  }
}

TEST(LevelGenerator, WorkerCountIsCapped) {
  EXPECT_EQ(LevelTools::WorkerCount(100000, 30), 30);
  EXPECT_EQ(LevelTools::WorkerCount(100000, 100000), LevelTools::kMaxThreads);
  EXPECT_EQ(LevelTools::WorkerCount(4, 100), 4);
  EXPECT_EQ(LevelTools::WorkerCount(4, 0), 1);
  EXPECT_GE(LevelTools::WorkerCount(0, 100), 1);
  EXPECT_LE(LevelTools::WorkerCount(0, 100), LevelTools::kMaxThreads);
  // Half the usable memory goes to workers, at least one of them.
  const std::size_t usable = LevelTools::UsableMemoryBytes();
  EXPECT_EQ(LevelTools::WorkerCount(100000000, 100000, usable / 6), 3);
  EXPECT_EQ(LevelTools::WorkerCount(100000000, 100000, usable), 1);
  EXPECT_EQ(LevelTools::WorkerCount(2, 100000, usable / 6), 2);
  EXPECT_LE(LevelTools::WorkerCount(100000000, 100000, LevelTools::WorkerBytes(600000)),
            static_cast<int>(usable / 2 / LevelTools::WorkerBytes(600000)) + 1);
}

TEST(LevelGenerator, UsableMemoryIsNoMoreThanTheMachineOrTheProcessLimitHolds) {
  const std::size_t machine = static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) *
                              static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  EXPECT_LE(LevelTools::UsableMemoryBytes(), machine);
  EXPECT_GT(LevelTools::UsableMemoryBytes(), 0u);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY) {
    EXPECT_LE(LevelTools::UsableMemoryBytes(), limit.rlim_cur);
  }
}

// What one worker's walk keeps (its buffers stay for the next walk) is
// within the bytes a worker is sized at, on a sparse layout whose space
// runs past the limit.
TEST(LevelGenerator, AWalkHoldsNoMoreThanAWorkerIsSizedAt) {
  const std::vector<int> sparse = {2020, 2201, 2301, 2401, 2501, 2050, 2000};
  for (std::size_t limit : {std::size_t{1000}, std::size_t{4000}}) {
    SCOPED_TRACE(limit);
    std::size_t held = 0;
    bool named = true;
    // A thread of its own, so that its scratch space starts empty.
    std::thread([&] {
      const std::size_t before = HeapBytes();
      named = !LevelTools::StateSpaceName(sparse, limit).empty();
      held = HeapBytes() - before;
    }).join();
    EXPECT_FALSE(named) << "the space must run past the limit";
    EXPECT_GT(held, limit * 8);
    EXPECT_LE(held, LevelTools::WorkerBytes(limit) - (std::size_t{72} << 20));
  }
}

}  // namespace

namespace {

// The last stage on a tiny hard level: the same result on any number of
// threads, the file keeps its size and order, and the checker finds nothing.
TEST(LevelGenerator, DeepeningKeepsTheFilesSound) {
  LevelTools::GeneratedLevels levels;
  levels.hard = {
      {21, {2020, 2030, 2431, 3531, 2240, 2221, 2400, 2511, 2040, 3150, 3210, 2101, 2200, 2001}},
      {21, {2220, 3331, 2440, 2421, 2111, 2300, 2050, 2021, 2100, 3210, 2501, 2131, 2001, 3231}},
      {45, {2020, 2241, 2221, 3301, 2001, 2531, 3350, 2030, 2100, 2330, 2501, 2401}},
  };
  LevelTools::GeneratorOptions options{.seed = 3, .threads = 1, .deepenSteps = 40};
  auto one = LevelTools::DeepenLevels(levels, options);
  options.threads = 3;
  auto many = LevelTools::DeepenLevels(levels, options);
  EXPECT_EQ(LevelTools::LevelFileText(one.hard), LevelTools::LevelFileText(many.hard));
  ASSERT_EQ(one.hard.size(), levels.hard.size());
  EXPECT_GE(one.hard.back().level, 45);
  for (std::size_t i = 1; i < one.hard.size(); ++i) EXPECT_LE(one.hard[i - 1].level, one.hard[i].level);
  for (const GeneratedMap& map : one.hard) {
    EXPECT_TRUE(map.level >= 47 || map.level == 21 || map.level == 45) << map.level;
  }
  auto report = LevelTools::VerifyLevelFiles({{"hard_level.json", LevelTools::LevelFileText(one.hard)}});
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
}

}  // namespace

namespace {

TEST(LevelGenerator, SpaceFactsCountRoomSlidesAndForcedMoves) {
  struct Case {
    std::vector<int> blocks;
    int minimum;
    std::size_t size;
    int firstSlides, forcedRun;
  };
  const Case cases[] = {
      // The main block alone: five places, four slides, nothing to force.
      {{2020}, 1, 5, 4, 0},
      // A truck that must rise: the start offers the main block one cell
      // left or right and the truck one, two or three up.
      {{2120, 3401}, 2, 14, 5, 0},
      // A long map through few configurations: one slide at the start, and
      // the longest run of moves with no other slide than going back is 4.
      {{2020, 3350, 3521, 2501, 2211, 2150, 2331, 3031, 2421, 2200, 2101, 2311, 2401, 2231}, 34, 626, 1, 4},
  };
  for (const Case& c : cases) {
    LevelTools::SpaceFacts facts;
    ASSERT_TRUE(LevelTools::DescribeSpace(c.blocks, facts)) << testing::PrintToString(c.blocks);
    EXPECT_EQ(facts.minimum, c.minimum) << testing::PrintToString(c.blocks);
    EXPECT_EQ(facts.size, c.size) << testing::PrintToString(c.blocks);
    EXPECT_EQ(facts.firstSlides, c.firstSlides) << testing::PrintToString(c.blocks);
    EXPECT_EQ(facts.forcedRun, c.forcedRun) << testing::PrintToString(c.blocks);
  }
  LevelTools::SpaceFacts facts;
  EXPECT_FALSE(LevelTools::DescribeSpace({2020, 2111}, facts)) << "overlapping blocks";
}

TEST(LevelGenerator, CorridorsAreLongMapsWithoutChoice) {
  struct Case {
    int minimum, firstSlides, forcedRun;
    bool corridor;
  };
  const Case cases[] = {
      {19, 1, 15, false},  // short maps may be narrow
      {20, 1, 0, true},    // one slide at the start
      {20, 2, LevelTools::kMostForced + 1, true},
      {20, 2, LevelTools::kMostForced, false},
      {51, 5, 3, false},
  };
  for (const Case& c : cases) {
    LevelTools::SpaceFacts facts;
    facts.minimum = c.minimum;
    facts.firstSlides = c.firstSlides;
    facts.forcedRun = c.forcedRun;
    EXPECT_EQ(LevelTools::IsCorridor(facts), c.corridor) << c.minimum << " " << c.firstSlides << " " << c.forcedRun;
  }
}

TEST(LevelGenerator, TwinsAreStartsWithinOneBlockEdit) {
  LevelTools::TwinIndex index;
  index.Add({2120, 3401, 2440}, 7);
  struct Case {
    std::vector<int> blocks;
    std::vector<int> twins;
    const char* difference;
  };
  const Case cases[] = {
      {{2440, 2120, 3401}, {7}, "the same blocks"},
      {{2120, 3401}, {7}, "block 2440 taken away"},
      {{2120, 3401, 2440, 2000}, {7}, "block 2000 added"},
      {{2120, 3401, 2450}, {7}, "block 2440 moved to 2450"},
      {{2020, 3401, 2440}, {7}, "block 2120 moved to 2020"},        // the main block too
      // Another shape on some of its cells: a car stretched into a truck,
      // a car turned about one of its cells.
      {{2120, 3401, 3340}, {7}, "block 2440 reshaped into 3340"},
      {{2120, 3401, 2441}, {7}, "block 2440 reshaped into 2441"},
      {{2120, 3401, 3350}, {}, "more than one block apart"},        // another shape elsewhere
      {{2120, 3401, 2450, 2000}, {}, "more than one block apart"},
      {{2120}, {}, "more than one block apart"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.Twins(c.blocks), c.twins) << testing::PrintToString(c.blocks);
    EXPECT_EQ(LevelTools::TwinDifference(c.blocks, {2120, 3401, 2440}), c.difference)
        << testing::PrintToString(c.blocks);
  }
  index.Add({2120, 3401}, 3);
  EXPECT_EQ(index.Twins({2120, 3401, 2450}), (std::vector<int>{3, 7})) << "ascending, each once";
}

TEST(LevelGenerator, TheCurveRisesByBothMeasuresAndBreaksLongRuns) {
  // Forty maps of each of four minimums; the walk times of one minimum
  // spread over a range that overlaps its neighbours', and one map of 5
  // feels harder than every other map.
  std::vector<LevelTools::CurvePoint> points;
  for (int minimum : {7, 5, 8, 6}) {
    for (std::size_t k = 0; k < 40; ++k) {
      points.push_back({minimum, 10.0 * minimum + static_cast<double>((k * 37) % 40)});
    }
  }
  points.push_back({5, 1000});
  const auto order = LevelTools::CurveOrder(points);
  ASSERT_EQ(order.size(), points.size());
  EXPECT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), points.size()) << "each map once";
  int run = 0, previous = 0, highest = 0, falls = 0;  // falls: a map of less walk time than the one before
  double lastWalk = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& point = points[order[i]];
    run = point.minimum == previous ? run + 1 : 1;
    EXPECT_LE(run, LevelTools::kLongestRun) << i;
    EXPECT_GE(point.minimum, highest - LevelTools::kStepBack) << i;
    highest = std::max(highest, point.minimum);
    falls += point.walk < lastWalk ? 1 : 0;
    previous = point.minimum;
    lastWalk = point.walk;
  }
  EXPECT_EQ(points[order.front()].minimum, 5);
  EXPECT_EQ(points[order.back()].minimum, 8) << "the hardest map ends the file";
  // The map of 5 that feels hardest cannot wait for the maps of 8: they
  // would be played more than two moves above it.
  const auto outlier = std::find(order.begin(), order.end(), points.size() - 1) - order.begin();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (points[order[i]].minimum == 8) {
      EXPECT_GT(static_cast<std::ptrdiff_t>(i), outlier) << i;
    }
  }
  EXPECT_LE(falls, 12) << "the walk time rises but where a run, or a minimum left behind, asks";
}

TEST(LevelGenerator, TheChoiceAlongTheCurveTakesTheCountsNearestItsLine) {
  // Minimums 4 and 5, walk times 1 to 100 each; two of 4 and two of 5 are
  // wanted, on a line from 4's low end to 5's high end.
  std::vector<LevelTools::CurvePoint> points;
  for (int minimum : {4, 5}) {
    for (double walk : {1.0, 3.0, 10.0, 30.0, 100.0}) points.push_back({minimum, walk});
  }
  points.push_back({6, 50});  // a minimum not asked for
  const auto chosen = LevelTools::ChooseAlongCurve(points, {{4, 2}, {5, 2}}, 0.0, 0.99);
  std::vector<LevelTools::CurvePoint> taken;
  for (std::size_t i : chosen) taken.push_back(points[i]);
  ASSERT_EQ(taken.size(), 4u);
  // The line runs from 1 to 100 over four places: about 1.8, 5.6, 18 and
  // 56, each nearest (on a log scale) 3, 10, 30 and 100.
  const std::vector<std::pair<int, double>> expected = {{4, 3}, {4, 10}, {5, 30}, {5, 100}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(taken[k].minimum, expected[k].first) << k;
    EXPECT_EQ(taken[k].walk, expected[k].second) << k;
  }
  EXPECT_EQ(LevelTools::ChooseAlongCurve(points, {{4, 9}}).size(), 5u) << "a minimum short of maps gives all it has";
}

// The walk time against the linear system solved by plain elimination on
// the same space: t = 0 where the way is clear, elsewhere t(s) = 1 + the
// mean of t over the slides of s.
TEST(LevelGenerator, TheWalkTimeIsTheExpectedNumberOfRandomSlides) {
  const std::vector<std::vector<int>> maps = {
      {2120, 2421}, {2220, 2511}, {2220, 3401}, {2020, 2321, 2310, 2240}, {2120, 3411, 2450},
      {2020, 3350, 3521, 2501, 2211, 2150, 2331, 3031, 2421, 2200, 2101, 2311, 2401, 2231},
  };
  for (const auto& blocks : maps) {
    SCOPED_TRACE(testing::PrintToString(blocks));
    const Data::MapModel map = Data::MapFromPacked(blocks);
    Data::SearchBoard board;
    ASSERT_TRUE(board.Build(map));
    LevelTools::StateSpace space;
    ASSERT_TRUE(space.Explore(board, board.KeyOf(map), 5000));
    const std::size_t n = space.Size();
    std::vector<std::vector<double>> system(n, std::vector<double>(n + 1, 0.0));
    for (std::size_t s = 0; s < n; ++s) {
      system[s][s] = 1;
      if (space.Distance(s) == 0) continue;
      const auto next = space.Neighbours(s);
      for (std::uint32_t t : next) system[s][t] -= 1.0 / static_cast<double>(next.size());
      system[s][n] = 1;
    }
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < n; ++r) {
        if (std::abs(system[r][c]) > std::abs(system[pivot][c])) pivot = r;
      }
      std::swap(system[c], system[pivot]);
      for (std::size_t r = 0; r < n; ++r) {
        if (r == c || system[r][c] == 0) continue;
        const double f = system[r][c] / system[c][c];
        for (std::size_t k = c; k <= n; ++k) system[r][k] -= f * system[c][k];
      }
    }
    const double expected = system[0][n] / system[0][0];
    EXPECT_NEAR(space.RandomWalkTime(), expected, 1e-6 * expected);
    LevelTools::SpaceFacts facts;
    ASSERT_TRUE(LevelTools::DescribeSpace(blocks, facts));
    EXPECT_NEAR(facts.walk, expected, 1e-6 * expected);
    EXPECT_GT(facts.walk, facts.minimum - 1) << "no walk is shorter than the shortest way";
  }
  LevelTools::SpaceFacts facts;
  ASSERT_TRUE(LevelTools::DescribeSpace({2020}, facts));
  EXPECT_EQ(facts.walk, 0) << "a clear way from the start";
  ASSERT_TRUE(LevelTools::DescribeSpace({2020, 3401, 3431}, facts));
  EXPECT_TRUE(std::isinf(facts.walk)) << "never clear";
}

TEST(LevelGenerator, FamiliesJoinMapsWithinTwoEditsThroughTheirMembers) {
  const std::vector<std::vector<int>> maps = {
      {2120, 3401, 2440},        // 0
      {2120, 3401, 2450, 2000},  // 1: 0 with a car moved and one added
      {2120, 3411, 2450, 2000},  // 2: 1 with the truck moved, three edits from 0
      {2020, 3301, 2330, 2510},  // 3: far from all
  };
  EXPECT_EQ(LevelTools::BlockEdits(maps[0], maps[1], 2), 2);
  EXPECT_EQ(LevelTools::BlockEdits(maps[0], maps[2], 2), 3);
  EXPECT_EQ(LevelTools::BlockEdits(maps[0], {2120, 3401, 3340}, 2), 1) << "a car stretched into a truck";
  EXPECT_EQ(LevelTools::BlockEdits(maps[0], maps[0], 2), 0);
  const std::vector<std::vector<std::size_t>> expected = {{0, 1, 2}, {3}};
  EXPECT_EQ(LevelTools::Families(maps), expected);
}

TEST(LevelGenerator, LessonsAreSoundDistinctAndShort) {
  const auto lessons = LevelTools::LessonMaps();
  EXPECT_GE(lessons.size(), 8u);
  for (const GeneratedMap& map : lessons) {
    EXPECT_GE(map.level, 1);
    EXPECT_LE(map.level, 3);
  }
  // The goal first, then one car in the way; each lesson no harder to
  // stumble through than the one before by more than half again.
  EXPECT_EQ(lessons[0].blocks, std::vector<int>{2020}) << "the final slide alone comes first";
  EXPECT_EQ(lessons[1].blocks.size(), 2u) << "then one car in the way";
  for (std::size_t i = 1; i < lessons.size(); ++i) {
    EXPECT_GE(lessons[i].level, lessons[i - 1].level) << i;
  }
  // Minimums, every car mattering, one state space each, no near-twins.
  auto report = LevelTools::VerifyLevelFiles({{"easy_level.json", LevelTools::LevelFileText(lessons)}});
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
}

}  // namespace

namespace {

// Two hard maps of one family, the second the first with a car added: near-
// twins as they start. The last stage ships both, one from another start of
// its space, and nothing else in the hard level.
TEST(LevelGenerator, ShapingShipsNearTwinHardestMapsFromAnotherStart) {
  LevelTools::GeneratedLevels pool;
  pool.hard = {
      {49, {2120, 2311, 3511, 2141, 2330, 2201, 2231, 2350, 2030, 3300, 2340}},
      {50, {2120, 3300, 2311, 2340, 2330, 2030, 2041, 2201, 3511, 2231, 2141, 2350}},
  };
  ASSERT_EQ(LevelTools::TwinDifference(pool.hard[1].blocks, pool.hard[0].blocks), "block 2041 added");
  LevelTools::GeneratorOptions options{
      .seed = 3, .layouts = 0, .climbs = 0, .threads = 2, .shapeLayouts = 0, .shapeClimbs = 0, .shapeWalkSteps = 0};
  auto levels = LevelTools::ShapeLevels(pool, options);
  ASSERT_EQ(levels.hard.size(), 2u);
  EXPECT_EQ(levels.hard.back().blocks, pool.hard[1].blocks) << "the hardest keeps its own start";
  EXPECT_GE(levels.hard.front().level, 47);
  EXPECT_NE(levels.hard.front().blocks, pool.hard[0].blocks);
  EXPECT_TRUE(levels.random.empty()) << "the random level takes none of the hardest";
  EXPECT_EQ(levels.easy.size(), LevelTools::LessonMaps().size());
  auto report = LevelTools::VerifyLevelFiles({{"easy_level.json", LevelTools::LevelFileText(levels.easy)},
                                              {"hard_level.json", LevelTools::LevelFileText(levels.hard)}});
  EXPECT_EQ(report.faults, 0) << testing::PrintToString(report.lines);
}

}  // namespace
