// The session and another writer of the same store (the game open in a
// second tab, a second process on the data folder): records the other
// stored reach the open list, and a save keeps both sides' records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/daily_calendar.h"
#include "engine/prefs/prefs_store.h"
#include "game/daily_puzzle.h"
#include "model/puzzle_code.h"
#include "tests/game/game_fixture.h"

namespace {

using GameTest::GameFixture;

class StoredRecords : public GameFixture {
 protected:
  Data::MapModel& EasyMap(std::size_t i) { return manager->lstLevelData_[0].lstMapList_[i]; }
  std::string Desc(int number) { return LabelText("map" + std::to_string(number) + "/Face/descLabel"); }
  // The stored record of map i of a pack's "[a,b,c,...]".
  int StoredAt(const std::string& key, std::size_t i) {
    std::string text = prefs->GetText(key).value_or("[]");
    std::size_t at = 1;
    for (std::size_t k = 0; k < i; ++k) at = text.find(',', at) + 1;
    return std::stoi(text.substr(at));
  }
  static Data::MapModel Board() { return Data::MapFromPacked(std::vector<int>{2220, 3011}); }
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
  manager->SelectLevel(GameManager::Level::easy);
  EasyMap(0).userRecord_ = 4;
  manager->SaveGameData();
  EXPECT_EQ(prefs->GetText("easy")->substr(0, 6), "[4,6,0");
  EXPECT_EQ(EasyMap(1).userRecord_, 6);
  Tap("easyBtn");
  Seconds(0.8);
  EXPECT_EQ(Desc(2), Shown(6, 1));
}

// Every kind of map reaches its record through the session's one path: the
// better record is kept (a worse solve changes nothing, a better one is a
// "new best") and lands where that kind keeps its records.
TEST_F(StoredRecords, EveryKindOfMapKeepsItsBetterRecordWhereItsOwnerKeepsIt) {
  using Level = GameManager::Level;
  const DailyCalendar::Day day = DailyCalendar::FirstDay() + 3;
  const std::string code = Data::ToPuzzleCode(Board());
  struct Case {
    const char* kind;
    std::function<Level(GameManager&)> select;
    // The record as its owner holds it; -1 for a map whose record nobody keeps.
    std::function<int(GameManager&)> stored;
  };
  const std::vector<Case> cases = {
      {"pack",
       [](GameManager& m) {
         m.SelectLevel(Level::normal);
         m.SelectMap(4);
         return Level::normal;
       },
       [this](GameManager&) { return StoredAt("normal", 4); }},
      {"daily",
       [day](GameManager& m) {
         DailyPuzzle::SetDateOverride(day);
         EXPECT_TRUE(m.PlayDaily());
         return Level::single;
       },
       [day](GameManager&) { return LocalPrefs::GetCategory<LocalPrefs::Daily>()->RecordOn(day); }},
      {"own puzzle",
       [code](GameManager& m) {
         m.PlayOwnPuzzle(Board(), code, "New");
         return Level::single;
       },
       [code](GameManager& m) { return m.OwnPuzzleList().RecordOf(code); }},
      {"code", [code](GameManager& m) {
         std::string why;
         EXPECT_TRUE(App::GameFlow::SelectCode(m, code, why)) << why;
         return Level::single;
       },
       [](GameManager&) { return -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    LocalPrefs::Init();  // each case on a store of its own
    Start();
    int heard = 0;
    manager->AddChangeListener([&heard] { ++heard; });
    const Level level = c.select(*manager);
    const int index = manager->selectedMapIndex_;
    const auto first = manager->RecordSolve(level, index, 9);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->newBest) << "a first clear is no new best";
    EXPECT_EQ(manager->RecordSolve(level, index, 12)->newBest, false);
    EXPECT_EQ(manager->GetMapModel(level, index)->userRecord_, 9) << "a worse solve keeps the record";
    EXPECT_TRUE(manager->RecordSolve(level, index, 7)->newBest);
    EXPECT_EQ(manager->GetMapModel(level, index)->userRecord_, 7);
    const int stored = c.stored(*manager);
    if (stored >= 0) {
      EXPECT_EQ(stored, 7);
    }
    EXPECT_EQ(manager->localPrefsGameInfoCache_->playCnt, 3) << "every solve is counted";
    EXPECT_EQ(heard, 3) << "the screens hear of every solve";
    EXPECT_FALSE(manager->RecordSolve(Level::easy, 100000, 3)) << "no such map";
    DailyPuzzle::SetDateOverride(std::nullopt);
    TearDown();
  }
}

// A puzzle played from the editor before it was saved takes its record
// along into My puzzles when it is saved.
TEST_F(StoredRecords, AnUnsavedPuzzlesRecordGoesWithItsFirstSave) {
  Start();
  const std::string code = Data::ToPuzzleCode(Board());
  manager->PlayOwnPuzzle(Board(), code, "New");
  manager->RecordSolve(GameManager::Level::single, 0, 4);
  EXPECT_TRUE(LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()->List().empty());
  EXPECT_EQ(manager->OwnPuzzleList().Keep("", code, 1).outcome, LocalPrefs::MyPuzzles::KeepOutcome::Kept);
  const auto& list = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()->List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].record, 4);
  // Played again once saved: a better solve goes to the store.
  manager->PlayOwnPuzzle(Board(), code, "1");
  EXPECT_EQ(manager->GetMapModel(GameManager::Level::single, 0)->userRecord_, 4);
  manager->RecordSolve(GameManager::Level::single, 0, 2);
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()->List()[0].record, 2);
}

}  // namespace
