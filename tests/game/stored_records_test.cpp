// The session and another writer of the same store (the game open in a
// second tab, a second process on the data folder): records the other
// stored reach the open list, and a save keeps both sides' records.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs_store.h"
#include "tests/game/game_fixture.h"

namespace {

using GameTest::GameFixture;

class StoredRecords : public GameFixture {
 protected:
  Data::MapModel& EasyMap(std::size_t i) { return manager->lstLevelData_[0].lstMapList_[i]; }
  std::string Desc(int number) { return LabelText("map" + std::to_string(number) + "/Face/descLabel"); }
  std::string Shown(int record, std::size_t i) {
    return (record ? std::to_string(record) : std::string("--")) + " / " + std::to_string(EasyMap(i).minCompleteCnt_);
  }
};

TEST_F(StoredRecords, WhatAnotherTabStoresShowsInTheOpenListWithoutLosingABetterRecord) {
  Start();
  Tap("easyBtn");
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  EasyMap(0).userRecord_ = 5;  // solved here, and saved
  manager->SaveGameData();
  Frames();
  EXPECT_EQ(Desc(2), Shown(0, 1));

  // The other tab solved map 2 and, from an older copy, map 1 worse.
  prefs->SetText("easy", "[9,7]");
  Engine::ReportPrefsChangedElsewhere("hard");  // another level: nothing to show
  Frames();
  EXPECT_EQ(Desc(2), Shown(0, 1));
  Engine::ReportPrefsChangedElsewhere("easy");
  Frames();
  EXPECT_EQ(EasyMap(1).userRecord_, 7);
  EXPECT_EQ(EasyMap(0).userRecord_, 5);
  EXPECT_EQ(Desc(2), Shown(7, 1));
  EXPECT_EQ(Desc(1), Shown(5, 0));

  // Its play counter too: taken in, and this session's own count on top.
  const int before = manager->localPrefsGameInfoCache_->playCnt;
  std::string info = *prefs->GetText("LocalPrefs/GameInfo");
  const std::string counted = "\"playCnt\":" + std::to_string(before);
  ASSERT_NE(info.find(counted), std::string::npos) << info;
  info.replace(info.find(counted), counted.size(), "\"playCnt\":" + std::to_string(before + 3));
  prefs->SetText("LocalPrefs/GameInfo", info);
  Engine::ReportPrefsChangedElsewhere("LocalPrefs/GameInfo");
  EXPECT_EQ(manager->localPrefsGameInfoCache_->playCnt, before + 3);
}

TEST_F(StoredRecords, ASaveKeepsTheOtherWritersRecordsAndTheSessionTakesThemIn) {
  Start();
  // A second process on the data folder stored map 2; nothing reports it.
  prefs->SetText("easy", "[0,6]");
  manager->selectedLevel_ = GameManager::Level::easy;
  EasyMap(0).userRecord_ = 4;
  manager->SaveGameData();
  EXPECT_EQ(prefs->GetText("easy")->substr(0, 6), "[4,6,0");
  EXPECT_EQ(EasyMap(1).userRecord_, 6);
  Tap("easyBtn");
  Seconds(0.8);
  EXPECT_EQ(Desc(2), Shown(6, 1));
}

}  // namespace
