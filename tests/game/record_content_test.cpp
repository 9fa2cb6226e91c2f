// The session over level files that changed: a map left out keeps every
// later map at its place, with its own record, and a store written by the
// build at 0996145 shows each record on its own puzzle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/record_migration.h"
#include "tests/game/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using GameTest::GameFixture;
using Level = GameManager::Level;

class RecordContent : public GameFixture {
 protected:
  Data::MapModel& Map(Level level, std::size_t i) {
    return manager->lstLevelData_[static_cast<std::size_t>(level)].lstMapList_.at(i);
  }
  std::string Desc(int number) { return LabelText("map" + std::to_string(number) + "/Face/descLabel"); }
  // A folder of the shipped assets whose easy level is `easyLevel`.
  std::filesystem::path AssetsWithEasy(const std::string& easyLevel) {
    std::filesystem::copy(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets", assets.Path(),
                          std::filesystem::copy_options::recursive);
    std::ofstream(assets / "levels" / "easy_level.json") << easyLevel;
    return assets.Path();
  }
  TestSupport::TempDir assets{"record_content_assets"};
};

// The second map is refused (its main block is a truck): the third is map 3,
// with map 3's record, and the second's stored record stays.
TEST_F(RecordContent, AMapLeftOutLeavesAGapAndTheRestKeepTheirPlacesAndRecords) {
  Start(AssetsWithEasy(R"([{"level": 2, "map": [2120, 2421]}, {"level": 2, "map": [3020, 2421]},
      {"level": 2, "map": [2220, 2511]}, {"level": 3, "map": [2020, 2321, 2310, 2240]}])"));
  prefs->SetText("easy", "[5,6,7,0]");
  manager->_LoadLevelInfo();
  ASSERT_EQ(manager->MapCount(Level::easy), 4);
  EXPECT_TRUE(manager->IsEmptySlot(Level::easy, 1));
  EXPECT_EQ(Map(Level::easy, 0).userRecord_, 5);
  EXPECT_EQ(Map(Level::easy, 2).userRecord_, 7);
  EXPECT_EQ(Map(Level::easy, 2).mapIndex_, 2);
  EXPECT_EQ(manager->GetMapModel(Level::easy, 1), nullptr);
  const GameManager::PackProgress progress = manager->GetPackProgress(0);
  EXPECT_EQ(progress.total, 3);
  EXPECT_EQ(progress.solved, 2);
  EXPECT_EQ(manager->FirstUnsolvedMap(0), 3);

  // The session steps over the gap both ways and never selects it.
  manager->SelectLevel(Level::easy);
  EXPECT_FALSE(manager->SelectMap(1));
  ASSERT_TRUE(manager->SelectMap(0));
  EXPECT_FALSE(manager->CanAddSelectedMapIndex(-1));
  ASSERT_TRUE(manager->AddSelectedMapIndex(1));
  EXPECT_EQ(manager->selectedMapIndex_, 2);
  EXPECT_EQ(manager->SelectionMapLabel(), "3");
  ASSERT_TRUE(manager->AddSelectedMapIndex(-1));
  EXPECT_EQ(manager->selectedMapIndex_, 0);
  EXPECT_TRUE(manager->CanAddSelectedMapIndex(2));
  EXPECT_FALSE(manager->CanAddSelectedMapIndex(3));

  // The list shows maps 1, 3 and 4 under their own numbers.
  Tap("easyBtn");
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  EXPECT_EQ(Desc(1), "5 / 2");
  EXPECT_EQ(Desc(3), "7 / 2");
  EXPECT_EQ(Desc(4), "-- / 3");
  EXPECT_FALSE(Exists("map2/Face/descLabel"));

  // A solve of map 4 is saved at its place; the gap's record stays.
  ASSERT_TRUE(manager->RecordSolve(Level::easy, 3, 4));
  EXPECT_EQ(prefs->GetText("easy"), "[5,6,7,4]");
}

// The build at 0996145 stored records for its maps, without the content key;
// opened now, each is on the slot that holds its puzzle today, and the
// puzzles it never played show none.
TEST_F(RecordContent, AStoreOf0996145ShowsEachRecordOnItsOwnPuzzle) {
  Start();
  prefs->DeleteKey(GameData::kRecordContentKey);
  // easy 3 (minimum 2 today) held a 4 for 0996145's easy 2, a puzzle no
  // longer shipped; old easy 7 is easy 27 today, old easy 3 is random 369,
  // and old random 3 (minimum 4 then, 14 in the content after) is gone.
  std::string easy = "[0,0,4,6,0,0,0,5", random = "[0,0,0,5";
  for (int i = 8; i < 500; ++i) easy += ",0";
  for (int i = 4; i < 1000; ++i) random += ",0";
  prefs->SetText("easy", easy + "]");
  prefs->SetText("random", random + "]");
  manager->_LoadLevelInfo();
  EXPECT_EQ(Map(Level::easy, 2).userRecord_, 0);
  EXPECT_EQ(Map(Level::easy, 7).userRecord_, 0);
  EXPECT_EQ(Map(Level::easy, 27).userRecord_, 5);
  EXPECT_EQ(Map(Level::random, 369).userRecord_, 6);
  EXPECT_EQ(Map(Level::random, 3).userRecord_, 0);
  int records = 0;
  for (int level = 0; level < GameManager::kLevelCount; ++level) records += manager->GetPackProgress(level).solved;
  EXPECT_EQ(records, 2);
  Tap("easyBtn");
  Seconds(0.8);
  EXPECT_EQ(Desc(3), "-- / 2");

  // A solve now is saved for today's maps, under the key that says so.
  ASSERT_TRUE(manager->RecordSolve(Level::easy, 2, 2));
  EXPECT_TRUE(prefs->GetText("easy")->starts_with("[0,0,2,0,"));
  EXPECT_NE(prefs->GetText(GameData::kRecordContentKey)->find("\"aside\":{"), std::string::npos);
}

}  // namespace
