// Level file reading: the documented file, skipped blocks, and refusals.
#include "data/level_file.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

using Data::Block;
using Data::LevelData;

TEST(LevelFile, ReadsTheOneMapFile) {
  LevelData level(0);
  // The file holds one map, so a true result here also means that map passed the playability rules
  // that LoadLevelText applies.
  ASSERT_TRUE(
      GameData::LoadLevelText("easy_level", R"([{"level": 2, "map": [2020, 3211]}])", level));
  // Fatal on purpose: the reference taken next would index an empty vector if no map was read.
  ASSERT_EQ(level.lstMapList_.size(), 1u);
  const Data::MapModel& map = level.lstMapList_[0];
  EXPECT_EQ(map.minCompleteCnt_, 2);
  EXPECT_EQ(map.mapIndex_, 0);
  EXPECT_EQ(map.userRecord_, 0);
  ASSERT_EQ(map.lstBlockList_.size(), 2u);
  // A block number reads digit by digit as length, column, row and direction. 2020 is two cells
  // long from column 0 on row 2, lying horizontally, and the first number in the list is the main
  // block.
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
  // The top cell is derived from the start row and the length: 3211 starts on row 1 and is 3 long,
  // so 1 + 3 - 1 = 3.
  EXPECT_EQ(truck.top(), 3);
}

TEST(LevelFile, SkippedBlocksKeepTheirNeighboursIds) {
  LevelData level(1);
  // 2111 overlaps the main block, 2550 leaves the board; both are left out
  // when a tool keeps such a map.
  std::vector<GameData::LevelFileMap> maps;
  // Keep is needed to get this far: LoadLevelText would leave the second map out for its overlap.
  // That map also puts "map" before "level", so the order of members must not matter.
  ASSERT_TRUE(GameData::ParseLevelFile("normal_level",
                                       R"([{"level": 3, "map": [2020], "note": "extra members are ignored"},
          {"map": [2020, 2111, 3211, 2550, 2401], "level": 5}])",
                                       maps, nullptr, GameData::UnplayableMaps::Keep));
  GameData::SetLevelData(maps, level);
  ASSERT_EQ(level.lstMapList_.size(), 2u);
  const Data::MapModel& map = level.lstMapList_[1];
  EXPECT_EQ(map.mapIndex_, 1);
  EXPECT_EQ(map.minCompleteCnt_, 5);
  ASSERT_EQ(map.lstBlockList_.size(), 3u);
  // An id is the position in the file's list, not in lstBlockList_. 2111 held position 1 and 2550
  // position 3, so the blocks that remain have ids 0, 2 and 4, and an id can't be used as an index
  // here.
  EXPECT_EQ(map.lstBlockList_[1].id_, 2);
  EXPECT_EQ(map.lstBlockList_[2].id_, 4);
}

TEST(LevelFile, EmptyArrayGivesALevelWithoutMaps) {
  LevelData level(3);
  // An empty array is a valid file and loads, unlike a file that has maps but none that can be
  // played, which is refused further down.
  EXPECT_TRUE(GameData::LoadLevelText("random_level", "[]", level));
  EXPECT_TRUE(level.lstMapList_.empty());
}

TEST(LevelFile, RefusesTextThatIsNotALevelFile) {
  struct Case {
    const char* text;
    const char* line;
  };
  // Faults in the form of the file refuse all of it, unlike a map that is well formed but
  // unplayable. Maps and blocks are counted from 0. 4294967296 is 2 to the 32nd and would become 0
  // if cut to 32 bits, so the range has to be checked before narrowing; likewise 4.5 must not be
  // rounded to 4.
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
    // A fresh capture for each case keeps the count of one line from including earlier cases.
    TestSupport::LogCapture log;
    EXPECT_FALSE(GameData::LoadLevelText("hard_level", c.text, level)) << c.text;
    // Two of the cases have a good map 0 before the bad map 1, so this also shows that nothing
    // read before the fault reaches the level.
    EXPECT_TRUE(level.lstMapList_.empty()) << c.text;
    ASSERT_EQ(log.Lines().size(), 1u) << c.text;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_EQ(log.Lines()[0].text, c.line);
  }
}

TEST(LevelFile, AcceptsTheWholeInt32Range) {
  std::vector<GameData::LevelFileMap> maps;
  // Keep lets both extremes through, since a minimum outside 1 to 999 would otherwise cost the map
  // its place. This checks only the reading of numbers.
  ASSERT_TRUE(GameData::ParseLevelFile("x", R"([{"level": -2147483648, "map": [2147483647]}])", maps, nullptr,
                                       GameData::UnplayableMaps::Keep));
  EXPECT_EQ(maps[0].level, -2147483648);
  EXPECT_EQ(maps[0].map[0], 2147483647);
}

// The game takes only maps that can be played: each other one is one line
// and an empty slot at its place, and the level goes on with the rest, each
// at its place in the file.
TEST(LevelFile, EachUnplayableMapIsLeftOutWithItsLineAndTheRestKeepTheirPlaces) {
  struct Case {
    const char* map;
    const char* line;
  };
  // Each map breaks one rule. 2420 covers columns 4 and 5, which is already the exit; 2111 covers
  // rows 1 and 2 of column 1 and so meets 2020 there; 3241 starts on row 4 and would reach row 6,
  // off the board.
  const Case cases[] = {
      {R"({"level": 2, "map": [2030, 3211]})",
       "LevelFile: easy_level map 1: the main block is on row 3, not on the exit's row 2; the map is left out"},
      {R"({"level": 2, "map": [2420, 3211]})",
       "LevelFile: easy_level map 1: the main block is already at the exit; the map is left out"},
      {R"({"level": 2, "map": [2020, 2111, 3211]})",
       "LevelFile: easy_level map 1 block 1: overlaps block 0; the map is left out"},
      {R"({"level": 2, "map": [2020, 3241]})",
       "LevelFile: easy_level map 1 block 1: 3241 leaves the board; the map is left out"},
      {R"({"level": 2, "map": [2020, -3211]})",
       "LevelFile: easy_level map 1 block 1: -3211 is negative; the map is left out"},
      {R"({"level": 2, "map": [2020, 1211]})",
       "LevelFile: easy_level map 1 block 1: 1211 is shorter than two cells; the map is left out"},
      {R"({"level": 2, "map": [2021, 3311]})",
       "LevelFile: easy_level map 1: the main block is not a horizontal car; the map is left out"},
      {R"({"level": 2, "map": []})", "LevelFile: easy_level map 1: no blocks; the map is left out"},
      {R"({"level": -5, "map": [2020, 3211]})",
       "LevelFile: easy_level map 1: the minimum -5 is not from 1 to 999; the map is left out"},
      {R"({"level": 0, "map": [2020, 3211]})",
       "LevelFile: easy_level map 1: the minimum 0 is not from 1 to 999; the map is left out"},
      {R"({"level": 2147483647, "map": [2020, 3211]})",
       "LevelFile: easy_level map 1: the minimum 2147483647 is not from 1 to 999; the map is left out"},
  };
  for (const Case& c : cases) {
    // The checks below carry no message of their own, so the trace names the map that failed.
    SCOPED_TRACE(c.map);
    LevelData level(0);
    TestSupport::LogCapture log;
    // The map under test sits between two good ones, which is why each expected line says map 1.
    // The load still succeeds with one map left out.
    ASSERT_TRUE(GameData::LoadLevelText("easy_level",
                                        std::string(R"([{"level": 2, "map": [2020, 3211]}, )") + c.map +
                                            R"(, {"level": 999, "map": [2120, 3311]}])",
                                        level));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    ASSERT_EQ(level.lstMapList_.size(), 3u);
    EXPECT_FALSE(GameData::IsEmptySlot(level.lstMapList_[0]));
    EXPECT_TRUE(GameData::IsEmptySlot(level.lstMapList_[1]));
    EXPECT_EQ(level.lstMapList_[1].mapIndex_, 1);
    // The slot doesn't take over the minimum from the file: it is 0 even where the map said 2.
    EXPECT_EQ(level.lstMapList_[1].minCompleteCnt_, 0);
    const Data::MapModel& third = level.lstMapList_[2];
    EXPECT_EQ(third.mapIndex_, 2);
    // 999 is the upper limit itself and is accepted.
    EXPECT_EQ(third.minCompleteCnt_, 999);
    ASSERT_FALSE(third.lstBlockList_.empty());
    // Column 1 comes from 2120, while the first map's main block starts at column 0, so this tells
    // the third map from a copy of the first.
    EXPECT_EQ(third.lstBlockList_[0].x(), 1);
  }
}

TEST(LevelFile, AFileWithNoPlayableMapIsRefused) {
  LevelData level(3);
  TestSupport::LogCapture log;
  EXPECT_FALSE(GameData::LoadLevelText(
      "random_level", R"([{"level": 0, "map": [2020, 3211]}, {"level": 2, "map": [2030, 3211]}])", level));
  // Not even empty slots are left behind when the file is refused.
  EXPECT_TRUE(level.lstMapList_.empty());
  std::vector<std::string> lines;
  for (const auto& line : log.Lines()) lines.push_back(line.text);
  // The order counts: each map's own line in file order, then the line that refuses the file.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "LevelFile: random_level map 0: the minimum 0 is not from 1 to 999; the map is left out",
                       "LevelFile: random_level map 1: the main block is on row 3, not on the exit's row 2; the map "
                       "is left out",
                       "LevelFile: random_level: no map can be played"}));
}

}  // namespace
