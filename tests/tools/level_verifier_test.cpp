// The level checker: one line per fault, one per sound file.
#include "tools/level_verifier.h"

#include <gtest/gtest.h>

namespace {

using LevelTools::LevelFileInput;
using LevelTools::VerifyLevelFiles;

TEST(LevelVerifier, SoundFileGetsOneOkLine) {
  auto report = VerifyLevelFiles(
      {{"easy_level.json", R"([{"level": 2, "map": [2020, 3211]}, {"level": 2, "map": [2120, 3311]}])"}});
  EXPECT_EQ(report.faults, 0);
  EXPECT_EQ(report.lines, std::vector<std::string>{"easy_level.json: 2 maps ok"});
}

TEST(LevelVerifier, EachFaultHasItsLine) {
  struct Case {
    const char* map;
    const char* line;
  };
  const Case cases[] = {
      {R"({"level": 3, "map": [2020, 3211]})", "f.json map 0: level 3 but the minimum is 2"},
      {R"({"level": 2, "map": [2020, 3241]})", "f.json map 0 block 1: 3241 leaves the board"},
      {R"({"level": 2, "map": [2020, 2111]})", "f.json map 0 block 1: overlaps block 0"},
      {R"({"level": 2, "map": [2020, 3215]})", "f.json map 0 block 1: 3215 has orientation 5"},
      {R"({"level": 2, "map": [2020, 1211]})", "f.json map 0 block 1: 1211 is shorter than two cells"},
      {R"({"level": 2, "map": [2020, -3211]})", "f.json map 0 block 1: -3211 is negative"},
      {R"({"level": 2, "map": [2021, 3311]})", "f.json map 0: the main block is not a horizontal car"},
      {R"({"level": 2, "map": [3020, 3311]})", "f.json map 0: the main block is not a horizontal car"},
      {R"({"level": 1, "map": [2020, 2001]})", "f.json map 0: the main block's way is already clear"},
      {R"({"level": 2, "map": [2020, 3401, 3431]})", "f.json map 0: cannot be solved"},
      {R"({"level": 2, "map": []})", "f.json map 0: no blocks"},
  };
  for (const Case& c : cases) {
    auto report = VerifyLevelFiles({{"f.json", std::string("[") + c.map + "]"}});
    EXPECT_EQ(report.faults, 1) << c.map;
    EXPECT_EQ(report.lines, std::vector<std::string>{c.line}) << c.map;
  }
}

TEST(LevelVerifier, RefusedShapeIsOneFault) {
  auto report = VerifyLevelFiles({{"f.json", R"([{"level": 2}])"}});
  EXPECT_EQ(report.faults, 1);
  EXPECT_EQ(report.lines, std::vector<std::string>{"f.json: map 0: no \"map\""});
}

TEST(LevelVerifier, SameBlocksInAnyOrderAcrossFilesAreOneConfiguration) {
  auto report = VerifyLevelFiles({
      {"a.json", R"([{"level": 2, "map": [2020, 3211, 2501]}])"},
      {"b.json", R"([{"level": 2, "map": [2020, 2501, 3211]}, {"level": 2, "map": [2020, 3211]}])"},
  });
  EXPECT_EQ(report.faults, 1);
  EXPECT_EQ(report.lines,
            (std::vector<std::string>{"a.json: 1 maps ok",
                                      "b.json map 0: the same configuration as a.json map 0"}));
}

}  // namespace
