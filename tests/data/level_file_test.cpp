// Level file reading: the documented file, skipped blocks, and refusals.
#include "data/level_file.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

using Data::Block;
using Data::LevelData;

TEST(LevelFile, ReadsTheOneMapFile) {
  LevelData level(0);
  ASSERT_TRUE(
      GameData::LoadLevelText("easy_level", R"([{"level": 2, "map": [2020, 3211]}])", level));
  ASSERT_EQ(level.lstMapList_.size(), 1u);
  const Data::MapModel& map = level.lstMapList_[0];
  EXPECT_EQ(map.minCompleteCnt_, 2);
  EXPECT_EQ(map.mapIndex_, 0);
  EXPECT_EQ(map.userRecord_, 0);
  ASSERT_EQ(map.lstBlockList_.size(), 2u);
  const Block& main = map.lstBlockList_[0];
  EXPECT_TRUE(main.isMainObject_);
  EXPECT_EQ(main.id_, 0);
  EXPECT_EQ(main.len_, 2);
  EXPECT_EQ(main.x(), 0);
  EXPECT_EQ(main.y(), 2);
  const Block& truck = map.lstBlockList_[1];
  EXPECT_FALSE(truck.isMainObject_);
  EXPECT_EQ(truck.id_, 1);
  EXPECT_EQ(truck.type_, Block::Type::Vertical);
  EXPECT_EQ(truck.y(), 1);
  EXPECT_EQ(truck.top(), 3);
}

TEST(LevelFile, SkippedBlocksKeepTheirNeighboursIds) {
  LevelData level(1);
  // 2111 overlaps the main block, 2550 leaves the board; both are left out.
  ASSERT_TRUE(
      GameData::LoadLevelText("normal_level",
                              R"([{"level": 3, "map": [2020], "note": "extra members are ignored"},
          {"map": [2020, 2111, 3211, 2550, 2401], "level": 5}])",
                              level));
  ASSERT_EQ(level.lstMapList_.size(), 2u);
  const Data::MapModel& map = level.lstMapList_[1];
  EXPECT_EQ(map.mapIndex_, 1);
  EXPECT_EQ(map.minCompleteCnt_, 5);
  ASSERT_EQ(map.lstBlockList_.size(), 3u);
  EXPECT_EQ(map.lstBlockList_[1].id_, 2);
  EXPECT_EQ(map.lstBlockList_[2].id_, 4);
}

TEST(LevelFile, EmptyArrayGivesALevelWithoutMaps) {
  LevelData level(3);
  EXPECT_TRUE(GameData::LoadLevelText("random_level", "[]", level));
  EXPECT_TRUE(level.lstMapList_.empty());
}

TEST(LevelFile, RefusesTextThatIsNotALevelFile) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"{\"level\": 1", "LevelFile: hard_level: not JSON"},
      {R"({"level": 1, "map": []})", "LevelFile: hard_level: not an array of maps"},
      {R"([{"level": 1, "map": [2020]}, 7])", "LevelFile: hard_level map 1: not an object"},
      {R"([{"map": [2020]}])", "LevelFile: hard_level map 0: no \"level\""},
      {R"([{"level": 4}])", "LevelFile: hard_level map 0: no \"map\""},
      {R"([{"level": 4.5, "map": [2020]}])",
       "LevelFile: hard_level map 0: \"level\" is not a 32-bit integer"},
      {R"([{"level": "4", "map": [2020]}])",
       "LevelFile: hard_level map 0: \"level\" is not a 32-bit integer"},
      {R"([{"level": 4, "map": 2020}])", "LevelFile: hard_level map 0: \"map\" is not an array"},
      {R"([{"level": 4, "map": [2020]}, {"level": 4, "map": [2020, 4294967296]}])",
       "LevelFile: hard_level map 1: block 1 is not a 32-bit integer"},
      {R"([{"level": 4, "map": [2020, null]}])",
       "LevelFile: hard_level map 0: block 1 is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    LevelData level(2);
    TestSupport::LogCapture log;
    EXPECT_FALSE(GameData::LoadLevelText("hard_level", c.text, level)) << c.text;
    EXPECT_TRUE(level.lstMapList_.empty()) << c.text;
    ASSERT_EQ(log.Lines().size(), 1u) << c.text;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_EQ(log.Lines()[0].text, c.line);
  }
}

TEST(LevelFile, AcceptsTheWholeInt32Range) {
  std::vector<GameData::LevelFileMap> maps;
  ASSERT_TRUE(
      GameData::ParseLevelFile("x", R"([{"level": -2147483648, "map": [2147483647]}])", maps));
  EXPECT_EQ(maps[0].level, -2147483648);
  EXPECT_EQ(maps[0].map[0], 2147483647);
}

}  // namespace
