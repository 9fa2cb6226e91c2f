// Input that arrives while a screen slides, the main car drives out or a
// screen goes: each case ends on a screen the player can see and use.
#include <algorithm>

#include "model/branch_and_bound.h"
#include "screens/game_result_popup_dialog.h"
#include "tests/game/game_fixture.h"
#include "tests/support/log_capture.h"

namespace GameTest {
namespace {

class FastInput : public GameFixture {
 protected:
  // The game screen's board replaced by `packed`, rebuilt at once.
  void PlayOwnMap(std::vector<int> packed) {
    Data::MapModel& stored = *manager->GetCurrentMapModel();
    stored.lstBlockList_ = Data::MapFromPacked(packed).lstBlockList_;
    Main().ResetGame(false);
    Frames();
  }
  // The screen the state names stands in place and is active; no other is.
  void ExpectOnlyScreen(GameManager::GameState state) {
    const bool title = state == GameManager::GameState::Title;
    const bool list = state == GameManager::GameState::LevelSelect;
    const bool game = state == GameManager::GameState::InGame;
    EXPECT_EQ(manager->gameState_, state);
    EXPECT_EQ(flow->startScene_->Object().ActiveSelf(), title);
    EXPECT_EQ(flow->levelSelectScene_->Object().ActiveSelf(), list);
    EXPECT_EQ(Main().Object().ActiveSelf(), game);
    Engine::SceneObject* shown = title ? &flow->startScene_->Object()
                                 : list ? &flow->levelSelectScene_->Object()
                                        : &Main().Object();
    EXPECT_EQ(shown->LocalPosition(), (Engine::Vector3{0.f, 0.f, 0.f}));
  }
};

// Back to the title, then a level at once, while the list still slides out:
// the list comes back instead of staying parked off-screen.
TEST_F(FastInput, ALevelChosenWhileTheListSlidesOutShowsTheList) {
  for (double gap : {0.3, 0.4, 0.45}) {
    SCOPED_TRACE(gap);
    Start();
    Tap("easyBtn");
    Seconds(1.0);
    BackKey();
    Seconds(gap);
    Tap("easyBtn");
    Seconds(2.0);
    ExpectOnlyScreen(GameManager::GameState::LevelSelect);
    Tap("map1");
    Seconds(1.0);
    ExpectOnlyScreen(GameManager::GameState::InGame);
    TearDown();
  }
}

// A map chosen just after leaving one: the game screen turns back as it
// slides out, and the map is played.
TEST_F(FastInput, AMapChosenWhileTheGameScreenSlidesOutIsPlayed) {
  for (double gap : {0.05, 0.15, 0.25}) {
    SCOPED_TRACE(gap);
    Start();
    OpenMap("easyBtn", 0);
    TestSupport::LogCapture log;
    Tap("btnGoToMainMenu");
    Seconds(gap);
    Tap("map2");
    Seconds(1.0);
    ExpectOnlyScreen(GameManager::GameState::InGame);
    EXPECT_EQ(LabelText("stageMapNameLabel"), "2");
    const auto texts = log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "End Game"), 1);
    TearDown();
  }
}

// The back key while the main car drives out: the player leaves, the solve
// keeps its record, no result popup opens over the list, and the list the
// player is back on shows the record and the pack's count at once.
TEST_F(FastInput, BackDuringTheExitSlideKeepsTheRecordAndOpensNoPopup) {
  Start();
  OpenMap("easyBtn", 0);
  PlayOwnMap({2220, 3011});  // the main car's way is clear: one move
  const Engine::Vector3 corner = Item(0)->Object().Position();
  Drag({corner.x + 55.f, corner.y + 55.f}, {220.f, 0.f});
  ASSERT_TRUE(Main().colliderPanel_->ActiveSelf()) << "the exit slide runs";
  BackKey();
  Seconds(1.5);
  ExpectOnlyScreen(GameManager::GameState::LevelSelect);
  EXPECT_FALSE(Main().gameResultPopup_->Object().ActiveSelf());
  EXPECT_EQ(manager->GetCurrentMapModel()->userRecord_, 1);
  EXPECT_EQ(prefs->GetText("easy")->substr(0, 3), "[1,");
  EXPECT_EQ(manager->localPrefsGameInfoCache_->playCnt, 1);
  const int minimum = manager->GetCurrentMapModel()->minCompleteCnt_;
  EXPECT_EQ(LabelText("map1/Face/descLabel"), "1 / " + std::to_string(minimum));
  EXPECT_EQ(LabelText("LevelSelectView/packProgressLabel"),
            "1 / " + std::to_string(manager->MapCount(GameManager::Level::easy)));
  EXPECT_EQ(LabelText("LevelSelectView/packStarLabel"), "3");
}

// Leaving a map while its hint plays, then opening another at once: the
// playback ends with its map and never moves the new one's cars.
TEST_F(FastInput, AHintStopsWithItsMap) {
  Start();
  OpenMap("easyBtn", 9);
  ASSERT_GE(manager->GetCurrentMapModel()->minCompleteCnt_, 3) << "a hint of two moves or more";
  Tap("btnHint");
  BackKey();  // the hint's interstitial
  Seconds(1.0);
  ASSERT_EQ(Main().MoveCnt(), 1) << "the playback runs";
  ASSERT_TRUE(BoardController::gs_inst->bBestPractice_) << "and has moves left";
  TestSupport::LogCapture log;
  BackKey();
  Seconds(0.1);
  Tap("map2");
  Seconds(4.0);
  ExpectOnlyScreen(GameManager::GameState::InGame);
  EXPECT_EQ(LabelText("stageMapNameLabel"), "2");
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_FALSE(log.Contains("ShowBestPractice fail"));
  for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("MoveBlock fail"), std::string::npos) << line;
  EXPECT_FALSE(Main().colliderPanel_->ActiveSelf());
}

// A second press of Hint while the first one's hint is on its way (a
// finger that rested on the button lets go) starts no second playback:
// the one there is stops with its map.
TEST_F(FastInput, HintPressedTwiceStartsOnePlaybackThatStopsWithItsMap) {
  Start();
  OpenMap("easyBtn", 9);
  ASSERT_GE(manager->GetCurrentMapModel()->minCompleteCnt_, 3) << "a hint of two moves or more";
  // A second finger rests on Hint; the first taps it.
  const Vector2 hint = Pixel(Centre(*Find("btnHint")));
  scene->Input().Inject(Engine::InputEvent::TouchDown(1, hint));
  Frames();
  Tap("btnHint");
  BackKey();  // the hint's interstitial
  // The resting finger lets go on the button: a second press of Hint.
  scene->Input().Inject(Engine::InputEvent::TouchUp(1, hint));
  Frames(2);
  Seconds(1.0);
  ASSERT_GE(Main().MoveCnt(), 1) << "the playback runs";
  TestSupport::LogCapture log;
  BackKey();
  Seconds(0.1);
  Tap("map2");
  Seconds(4.0);
  EXPECT_EQ(LabelText("stageMapNameLabel"), "2");
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_FALSE(log.Contains("ShowBestPractice fail"));
  for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("MoveBlock fail"), std::string::npos) << line;
}

// A car held since before a hint started is let go onto its own cell:
// the playback's moves stay valid for the board they were found on.
// On the second map: the first holds the main car alone, with no hint to play.
TEST_F(FastInput, ACarHeldThroughAHintGoesBackToItsCell) {
  Start();
  OpenMap("easyBtn", 1);
  Data::BranchAndBound search;
  ASSERT_TRUE(search.FindPath(*manager->GetCurrentMapModel()));
  const std::size_t hintMoves = search.result_->bestPathList_.size();
  // A car with a free cell beside it, held 0.7 cells towards it.
  const Data::MapModel& board = *Play().mapModel_;
  int id = -1, dir = 0;
  for (const Data::Block& b : board.lstBlockList_) {
    for (int d : {1, -1}) {
      Data::Block copy = b;
      copy.Move(d);
      if (id < 0 && board.IsAbleLocateBlock(copy)) id = b.id_, dir = d;
    }
  }
  ASSERT_GE(id, 0);
  const Engine::Vector3 corner = Item(id)->Object().Position();
  const Vector2 from{corner.x + 55.f, corner.y + 55.f};
  const float d = 77.f * static_cast<float>(dir);
  const Vector2 to = Item(id)->blockData_->type_ == Data::Block::Type::Vertical ? Vector2{from.x, from.y + d}
                                                                                : Vector2{from.x + d, from.y};
  scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(from)));
  Frames();
  scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel(to)));
  Frames();
  Main().UseHint();
  BackKey();  // the hint's interstitial
  Frames(3);
  ASSERT_TRUE(BoardController::gs_inst->bBestPractice_) << "the playback runs";
  TestSupport::LogCapture log;
  scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(to)));
  Frames();
  Seconds(0.3);
  EXPECT_EQ(Item(id)->Object().LocalPosition().x, static_cast<float>(Item(id)->blockData_->x() * 110));
  EXPECT_EQ(Item(id)->Object().LocalPosition().y, static_cast<float>(Item(id)->blockData_->y() * 110));
  Seconds(0.8 * static_cast<double>(hintMoves) + 1.0);
  EXPECT_FALSE(log.Contains("ShowBestPractice fail"));
  EXPECT_EQ(Main().MoveCnt(), static_cast<int>(hintMoves)) << "only the hint's moves count";
}

// The back key during the exit slide of a random map, then another level at
// once: the solve's record goes to the map that was solved, not to the map
// of the same number in the level chosen since.
TEST_F(FastInput, AnExitThatEndsAfterAnotherLevelWasChosenKeepsItsOwnMap) {
  Start();
  Tap("randomBtn");
  Seconds(1.0);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  ASSERT_TRUE(manager->SelectMap(3));
  PlayOwnMap({2220, 3011});  // the main car's way is clear: one move
  const Engine::Vector3 corner = Item(0)->Object().Position();
  Drag({corner.x + 55.f, corner.y + 55.f}, {220.f, 0.f});
  BackKey();
  Frames(2);
  manager->SelectLevel(GameManager::Level::hard);  // as a tap on Hard does
  ASSERT_TRUE(manager->SelectMap(3));
  Seconds(1.0);
  EXPECT_EQ(manager->lstLevelData_[3].lstMapList_[3].userRecord_, 1);
  EXPECT_EQ(manager->lstLevelData_[2].lstMapList_[3].userRecord_, 0);
  EXPECT_EQ(prefs->GetText("random")->substr(0, 9), "[0,0,0,1,");
  EXPECT_FALSE(prefs->HasKey("hard"));
}

// A game screen that slides out takes no touch: a tap on its Restart after
// the player has left (and chosen another level) does nothing.
TEST_F(FastInput, TheGameScreenTakesNoTouchWhileItSlidesOut) {
  // A quick tap (down, up on the next frame) on Restart, then on Next, at
  // each frame of the slide-out after the player left and chose Normal.
  for (int wait = 0; wait < 14; wait += 3) {
    SCOPED_TRACE(wait);
    Start();
    Tap("randomBtn");
    Seconds(1.0);
    ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
    const std::string board = Play().mapModel_->GetHashString();
    TestSupport::LogCapture log;
    BackKey();
    Tap("normalBtn");
    ASSERT_EQ(manager->selectedLevel_, GameManager::Level::normal);
    const int index = manager->selectedMapIndex_;
    Frames(wait);
    for (const char* button : {"btnRetry", "btnNextStage"}) {
      if (!Exists(button)) continue;  // the slide is over
      const Vector2 at = Centre(*Find(button));
      scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(at)));
      Frames();
      scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(at)));
      Frames();
    }
    Seconds(1.5);
    ExpectOnlyScreen(GameManager::GameState::LevelSelect);
    EXPECT_EQ(Play().mapModel_->GetHashString(), board) << "no restart with another level's map";
    EXPECT_EQ(manager->selectedMapIndex_, index) << "no step in the level chosen since";
    for (const auto& line : log.Lines()) EXPECT_NE(line.type, Engine::LogType::Error) << line.text;
    TearDown();
  }
}

// A scene that goes takes the game screen's handler off the bus, which
// outlives it.
TEST_F(FastInput, TheGameScreensBusHandlerGoesWithItsScene) {
  const char* id = "HintCntChange";
  const std::size_t before = MessageRoutingManager::gs_oInstance()->ListenerCount(id);
  Start();
  OpenMap("easyBtn", 0);
  EXPECT_EQ(MessageRoutingManager::gs_oInstance()->ListenerCount(id), before + 1);
  runner.reset();
  scene.reset();
  EXPECT_EQ(MessageRoutingManager::gs_oInstance()->ListenerCount(id), before);
}

}  // namespace
}  // namespace GameTest
