// The generator on a small budget: deterministic, and every map it makes
// passes the checker and keeps the promises of the level files.
#include "tools/level_generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/level_verifier.h"

namespace {

using LevelTools::GeneratedMap;

LevelTools::GeneratorOptions Small(std::uint64_t seed, int threads) {
  return {.seed = seed,
          .layouts = 150,
          .climbs = 2,
          .climbSteps = 40,
          .threads = threads,
          .componentLimit = 20000};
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
    int previous = 0;
    for (const GeneratedMap& map : maps) {
      EXPECT_GE(map.level, lo);
      EXPECT_LE(map.level, hi);
      EXPECT_GE(map.level, previous) << "the minimum never falls within a file";
      previous = map.level;
      EXPECT_TRUE(LevelTools::EveryBlockMatters(map.blocks, map.level));
    }
  };
  band(levels.easy, 4, 10);
  band(levels.normal, 11, 20);
  band(levels.hard, 21, 60);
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
