// The game manager, the game screen and the popups, played through the
// whole scene: touches through the UI camera and the back key.
#include <algorithm>
#include <fstream>
#include <optional>

#include "board/exit_celebration.h"
#include "tests/game/game_fixture.h"
#include "screens/game_result_popup_dialog.h"
#include "model/branch_and_bound.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace GameTest {
namespace {

TEST(GameManagerStars, TheStarRuleWithItsSinglePrecisionBound) {
  struct Case {
    int moves, minimum, stars;
  };
  const Case cases[] = {{0, 5, 0},   {4, 5, 3},   {5, 5, 3},   {6, 5, 2},   {7, 5, 1},   {9, 7, 2},
                        {10, 7, 1},  {1, 0, 1},   {31, 25, 2}, {32, 25, 1}, {55, 45, 2}, {61, 50, 2},
                        {62, 50, 1}, {15, 12, 2}, {16, 12, 1}, {-3, 4, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameManager::GetStarCnt(c.moves, c.minimum), c.stars) << c.moves << " / " << c.minimum;
  }
}

class GameFlow : public GameFixture {};

TEST_F(GameFlow, StartUpClosesThePopupsShowsTheTitleAndStoresTheFirstStart) {
  Start();
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_TRUE(flow->startScene_->Object().ActiveSelf());
  EXPECT_FALSE(Main().Object().ActiveSelf());
  ASSERT_EQ(manager->lstLevelData_.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->lstLevelData_[static_cast<std::size_t>(i)].level_, i);
  ASSERT_TRUE(prefs->HasKey("LocalPrefs/GameInfo"));
  EXPECT_NE(prefs->GetText("LocalPrefs/GameInfo")->find("\"hintCnt\":5"), std::string::npos);
}

// The second map, a car in the way: the first is the final slide alone.
TEST_F(GameFlow, AMapSolvedByDragsIsRecordedShownAndSaved) {
  Start();
  OpenMap("easyBtn", 1);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  const Data::MapModel& map = *manager->GetCurrentMapModel();
  EXPECT_EQ(LabelText("stageLevelNameLabel"), "easy");
  EXPECT_EQ(LabelText("stageMapNameLabel"), "2");
  EXPECT_EQ(LabelText("recordDescLabel"), "-- / " + std::to_string(map.minCompleteCnt_));
  // One item per block, named after its id, under the board controller.
  BoardController* board = BoardController::gs_inst.Get();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->dicBlockItemList_.size(), map.lstBlockList_.size());
  for (const Data::Block& b : map.lstBlockList_) EXPECT_NE(Find("BoardController/block" + std::to_string(b.id_)), nullptr);

  Data::BranchAndBound search;
  ASSERT_TRUE(search.FindPath(map));
  const std::vector<Data::Path> moves = search.result_->bestPathList_;
  const std::string start = map.GetHashString();
  for (const Data::Path& m : moves) DragBlock(m.blockId_, static_cast<float>(m.moveVal_));
  EXPECT_EQ(Main().MoveCnt(), static_cast<int>(moves.size()));
  EXPECT_EQ(map.GetHashString(), start) << "the stored map never moves";
  EXPECT_NE(board->play_.mapModel_->GetHashString(), start);
  // The last slide: the main block to column 4, then out.
  const int toExit = 4 - board->play_.mapModel_->lstBlockList_.front().x();
  DragBlock(0, static_cast<float>(toExit));
  Seconds(0.5 + ExitCelebration::kSeconds);
  const int total = static_cast<int>(moves.size()) + 1;
  GameResultPopupDialog& result = *Main().gameResultPopup_.Get();
  ASSERT_TRUE(result.Object().ActiveSelf());
  EXPECT_EQ(LabelText("labelMovecnt"), std::to_string(total));
  EXPECT_EQ(LabelText("labelPerfectMoveCnt"), std::to_string(map.minCompleteCnt_));
  EXPECT_EQ(map.userRecord_, total);
  // Appended, not prepended to a temporary: GCC 12 at -O3 misreads that
  // insert as an overlapping copy.
  EXPECT_EQ(prefs->GetText("easy")->substr(0, 5), std::string("[0,").append(std::to_string(total)).append(","));
  EXPECT_EQ(manager->localPrefsGameInfoCache_->playCnt, 1);

  // Menu: back to the list, whose second item now shows the record.
  Tap("mainMenuBtn");
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  EXPECT_EQ(LabelText("map2/Face/descLabel"), std::to_string(total) + " / " + std::to_string(map.minCompleteCnt_));
}

TEST_F(GameFlow, DragsSnapToTheNearestCellHalfToEvenAndUndoTakesAMoveBack) {
  Start();
  OpenMap("easyBtn", 0);
  BoardController* board = BoardController::gs_inst.Get();
  ASSERT_NE(board, nullptr);
  // Find a block with room for a move of one cell either way.
  int id = -1;
  int dir = 0;
  for (const Data::Block& b : board->play_.mapModel_->lstBlockList_) {
    for (int d : {1, -1}) {
      Data::Block copy = b;
      copy.Move(d);
      if (id < 0 && board->play_.mapModel_->IsAbleLocateBlock(copy)) {
        id = b.id_;
        dir = d;
      }
    }
  }
  ASSERT_GE(id, 0);
  const Data::Block& block = board->play_.mapModel_->lstBlockList_[static_cast<std::size_t>(id)];
  const int x0 = block.x(), y0 = block.y();
  DragBlock(id, 0.5f * static_cast<float>(dir));  // an exact half goes to 0
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_TRUE(Play().lstMoveBlockHistory_.empty());
  DragBlock(id, 0.7f * static_cast<float>(dir));
  EXPECT_EQ(Main().MoveCnt(), 1);
  EXPECT_EQ(LabelText("moveCntLabel"), "1");
  ASSERT_EQ(Play().lstMoveBlockHistory_.size(), 1u);
  EXPECT_EQ(Play().lstMoveBlockHistory_[0].moveVal_, dir);
  Tap("btnUndo");
  Seconds(0.3);
  EXPECT_EQ(block.x(), x0);
  EXPECT_EQ(block.y(), y0);
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_TRUE(Play().lstMoveBlockHistory_.empty());
  Tap("btnUndo");  // nothing left: nothing happens, never below 0
  EXPECT_EQ(LabelText("moveCntLabel"), "0");
}

TEST_F(GameFlow, StepsAskBeforeLeavingAMapWithMovesAndStopAtTheEnds) {
  Start();
  OpenMap("easyBtn", 0);
  Tap("btnPrevStage");  // first map, no moves: nothing, no popup
  EXPECT_EQ(manager->selectedMapIndex_, 0);
  EXPECT_FALSE(Common().Object().ActiveSelf());
  Tap("btnNextStage");
  EXPECT_EQ(manager->selectedMapIndex_, 1);
  EXPECT_EQ(LabelText("stageMapNameLabel"), "2");
  Main().AddMoveCnt(1);
  Tap("btnNextStage");
  ASSERT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("mainContentLabel"), "Stage Change??");
  // Back key reaches the popup in front, not the game screen.
  BackKey();
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_FALSE(Main().bIsGameEnd_);
  EXPECT_EQ(manager->selectedMapIndex_, 1);
  Tap("btnNextStage");
  Tap("okBtn");
  EXPECT_EQ(manager->selectedMapIndex_, 2);
  EXPECT_EQ(Main().MoveCnt(), 0);
  ASSERT_TRUE(manager->SelectMap(manager->MapCount(GameManager::Level::easy) - 1));
  EXPECT_FALSE(manager->AddSelectedMapIndex(1));
  EXPECT_EQ(manager->selectedMapIndex_, manager->MapCount(GameManager::Level::easy) - 1);
}

TEST_F(GameFlow, TheBackKeyWalksFromTheGameToTheListToTheTitleToTheQuitConfirmation) {
  Start();
  OpenMap("easyBtn", 0);
  BackKey();
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  BackKey();
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  BackKey();
  ASSERT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("titleLabel"), "Quit");
  EXPECT_EQ(LabelText("mainContentLabel"), "Exit Game?");
  EXPECT_EQ(Common().okBtn_->LocalPosition(), CommonPopupDialog::kOkPosition);
  EXPECT_EQ(Common().cancelBtn_->LocalPosition(), CommonPopupDialog::kCancelPosition);
  BackKey();
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_FALSE(scene->QuitRequested());
  BackKey();
  Tap("okBtn");
  // The farewell first, then the end.
  EXPECT_EQ(LabelText("titleLabel"), "Thanks for playing");
  Seconds(CommonPopupDialog::kFarewellSeconds + 0.2);
  EXPECT_TRUE(scene->LoopEnded() || scene->QuitRequested());
}

TEST_F(GameFlow, TheWaitingPopupIgnoresTheBackKeyAndASingleButtonSitsCentred) {
  Start();
  Common().Open().SetTitle("Waiting").SetMainContent("Find Path...");
  Frames();
  BackKey();
  EXPECT_TRUE(Common().Object().ActiveSelf());
  Common().SetOKBtn("OK", nullptr);
  EXPECT_EQ(Common().okBtn_->LocalPosition(), CommonPopupDialog::kSinglePosition);
  Common().SetCancelBtn("Cancel", nullptr);
  EXPECT_EQ(Common().okBtn_->LocalPosition(), CommonPopupDialog::kOkPosition);
}

// On the second map: the first has no move before the last slide to show.
TEST_F(GameFlow, AHintPlaysTheSolverMovesThatCountAndUndo) {
  Start();
  OpenMap("easyBtn", 1);
  Data::BranchAndBound search;
  ASSERT_TRUE(search.FindPath(*manager->GetCurrentMapModel()));
  const auto moves = search.result_->bestPathList_;
  TestSupport::LogCapture log;
  const double playback = 0.8 * static_cast<double>(moves.size()) + 0.5;
  Tap("btnHint");
  // Every hint asks for an interstitial; the moves wait until it is closed,
  // so none plays unseen under it.
  ASSERT_TRUE(Exists("closeBtn"));
  Seconds(playback);
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_FALSE(BoardController::gs_inst->bBestPractice_);
  // Its back key closes it, and only it.
  BackKey();
  EXPECT_FALSE(Exists("closeBtn"));
  EXPECT_FALSE(Main().bIsGameEnd_);
  Frames(2);
  EXPECT_TRUE(Main().colliderPanel_->ActiveSelf());
  Tap("btnHint");  // swallowed by the blocking layer: no second playback
  EXPECT_FALSE(log.Contains("Already Progress"));
  Seconds(playback);
  EXPECT_EQ(Main().MoveCnt(), static_cast<int>(moves.size()));
  EXPECT_FALSE(Main().colliderPanel_->ActiveSelf());
  EXPECT_FALSE(BoardController::gs_inst->bBestPractice_);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    Tap("btnUndo");
    Seconds(0.2);
  }
  EXPECT_EQ(Main().MoveCnt(), 0);
}

TEST_F(GameFlow, ARestartFlashesAndBringsTheStartBack) {
  Start();
  OpenMap("easyBtn", 0);
  Main().AddMoveCnt(3);
  Tap("btnRetry");
  EXPECT_TRUE(Main().resetGameEffect_->Object().ActiveSelf());
  EXPECT_NEAR(Main().resetGameEffect_->Alpha(), 0.8f, 0.01f);
  EXPECT_EQ(Main().MoveCnt(), 0);
  Seconds(0.6);
  EXPECT_FALSE(Main().resetGameEffect_->Object().ActiveSelf());
}

// A level whose file was refused has no maps: nothing may read its map 0.
TEST_F(GameFlow, ALevelWithoutMapsIsNeverIndexed) {
  TestSupport::TempDir dir("game_flow_empty_level");
  const auto source = std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets";
  std::filesystem::create_directories(dir.Path() / "levels");
  for (const char* name : {"easy_level.json", "normal_level.json", "hard_level.json"}) {
    std::filesystem::copy_file(source / "levels" / name, dir.Path() / "levels" / name);
  }
  std::ofstream(dir.Path() / "levels" / "random_level.json") << "[{\"level\": 2, \"map\": [2020, \"x\"]}]";
  std::filesystem::copy_file(source / "settings.json", dir.Path() / "settings.json");
  TestSupport::LogCapture log;
  Start(dir.Path());
  ASSERT_EQ(manager->MapCount(GameManager::Level::random), 0);
  EXPECT_EQ(manager->GetRandomLevelIndex(), 0);
  manager->SelectLevel(GameManager::Level::random);
  EXPECT_FALSE(manager->SelectMap(0)) << "a level without maps has none to select";
  EXPECT_EQ(manager->GetCurrentMapModel(), nullptr);
  EXPECT_FALSE(manager->AddSelectedMapIndex(1));
  EXPECT_FALSE(manager->AddSelectedMapIndex(-1));
  Tap("randomBtn");
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_FALSE(Main().Object().ActiveSelf());
  EXPECT_TRUE(log.Contains("GameManager: the random level has no maps"));
}

TEST_F(GameFlow, TheRandomLevelGoesStraightIntoPlayStepsToOtherMapsAndReturnsToTheTitle) {
  Start();
  Tap("randomBtn");
  Seconds(1.0);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  EXPECT_EQ(LabelText("stageLevelNameLabel"), "random");
  for (int i = 0; i < 5; ++i) {
    const int before = manager->selectedMapIndex_;
    Tap(i % 2 ? "btnPrevStage" : "btnNextStage");
    EXPECT_NE(manager->selectedMapIndex_, before);
  }
  Tap("btnGoToMainMenu");
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_FALSE(flow->levelSelectScene_->Object().ActiveSelf());
}

TEST_F(GameFlow, TheOptionsSwitchesMuteAtOnceAndAreStored) {
  Start();
  Tap("optionBtn");
  ASSERT_TRUE(manager->optionPopupDialog_->Object().ActiveSelf());
  Tap("bgmToggle");
  EXPECT_TRUE(SoundManager::gs_oInstance()->gs_bBGMMute());
  EXPECT_NE(prefs->GetText("LocalPrefs/Sound")->find("\"m_bBGMMute\":true"), std::string::npos);
  BackKey();
  EXPECT_FALSE(manager->optionPopupDialog_->Object().ActiveSelf());
  Tap("optionBtn");
  EXPECT_FALSE(manager->optionPopupDialog_->bgmToggle_->Value());
  Tap("okBtn");
  EXPECT_FALSE(manager->optionPopupDialog_->Object().ActiveSelf());
  EXPECT_TRUE(SoundManager::gs_oInstance()->gs_bBGMMute());
}

TEST_F(GameFlow, TheHintCountLabelFollowsTheBusAndTheBadgeStaysHidden) {
  // The bus outlives scenes (earlier tests' screens registered too; their
  // handlers call nothing once those screens are gone).
  const std::size_t before = MessageRoutingManager::gs_oInstance()->ListenerCount("HintCntChange");
  Start();
  OpenMap("easyBtn", 0);
  GameMainView& view = Main();
  EXPECT_EQ(view.labelHintCnt_->Text(), "5");
  EXPECT_FALSE(view.labelHintCnt_->Object().ActiveInHierarchy());
  manager->localPrefsGameInfoCache_->hintCnt = 0;
  MessageRoutingManager::gs_oInstance()->DispatchEvent("HintCntChange", {});
  EXPECT_EQ(view.labelHintCnt_->Text(), "+");
  // Registered once, when the screen first started.
  EXPECT_EQ(MessageRoutingManager::gs_oInstance()->ListenerCount("HintCntChange"), before + 1);
  Tap("btnNextStage");
  Tap("btnGoToMainMenu");
  Seconds(1.0);
  Tap("map1");  // the screen starts again: no second registration
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  EXPECT_EQ(MessageRoutingManager::gs_oInstance()->ListenerCount("HintCntChange"), before + 1);
}

// The nudge towards the hint button: by moves only until the first nudge of
// the screen's life, by time after every restart, the timer outliving a solve.
TEST_F(GameFlow, TheHintNudgeComesAfterTwiceTheMinimumInMovesOrTenSecondsAMove) {
  Start();
  OpenMap("easyBtn", 0);
  GameMainView& view = Main();
  Data::MapModel& map = manager->lstLevelData_[0].lstMapList_[0];
  map.minCompleteCnt_ = 6;
  view.ResetGame(false);
  auto nudged = [&] { return view.useHint_->ActiveSelf(); };
  EXPECT_FALSE(nudged());
  for (int move = 1; move <= 12; ++move) {
    view.AddMoveCnt(1);
    EXPECT_FALSE(nudged()) << "move " << move;
  }
  view.AddMoveCnt(1);  // 13 > 2 x 6
  EXPECT_TRUE(nudged());
  EXPECT_TRUE(view.bShowUseHint_);

  // A restart hides it; the move rule is spent for this screen's life.
  view.ResetGame(false);
  EXPECT_FALSE(nudged());
  for (int move = 1; move <= 20; ++move) view.AddMoveCnt(1);
  EXPECT_FALSE(nudged());

  // The timer: 6 x 10 s after the attempt starts. A restart half way
  // starts it over.
  view.ResetGame(false);
  Seconds(30.0);
  view.ResetGame(false);
  Seconds(59.5);
  EXPECT_FALSE(nudged());
  Seconds(1.0);
  EXPECT_TRUE(nudged());

  // Solving does not stop it: only the next restart does.
  view.ResetGame(false);
  Seconds(10.0);
  view.GameEndResult(view.MoveCnt());
  Seconds(49.5);
  EXPECT_FALSE(nudged());
  Seconds(1.0);
  EXPECT_TRUE(nudged());
  view.ResetGame(false);
  Seconds(59.5);
  EXPECT_FALSE(nudged());
}

TEST_F(GameFlow, TheNudgeTimerEndsWithTheScreensRoutineAndAHintHidesIt) {
  Start();
  OpenMap("easyBtn", 0);
  GameMainView& view = Main();
  manager->lstLevelData_[0].lstMapList_[0].minCompleteCnt_ = 2;
  view.ResetGame(false);
  Seconds(10.0);
  Tap("btnHint");
  EXPECT_FALSE(view.useHint_->ActiveSelf());
  Seconds(15.0);  // the hint cancelled the pending nudge
  EXPECT_FALSE(view.useHint_->ActiveSelf());
  // Leaving the map cancels a pending nudge too.
  view.ResetGame(false);
  ASSERT_TRUE(view.IsInvoking("ShowUseHint"));
  view.SetGameEnd();
  Seconds(1.0);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  EXPECT_FALSE(view.IsInvoking("ShowUseHint"));
}

TEST_F(GameFlow, ARecordIsReplacedOnlyByFewerMoves) {
  Start();
  OpenMap("easyBtn", 0);
  GameMainView& view = Main();
  Data::MapModel& map = manager->lstLevelData_[0].lstMapList_[0];
  map.userRecord_ = 9;
  manager->SaveGameData();
  const std::optional<std::string> saved = prefs->GetText("easy");
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->substr(0, 3), "[9,");

  view.ResetGame(false);
  Play().moveCnt_ = 9;  // equal: nothing changes, nothing is written
  prefs->SetText("easy", "[\"untouched\"]");
  view.GameEndResult(view.MoveCnt());
  EXPECT_EQ(map.userRecord_, 9);
  EXPECT_EQ(prefs->GetText("easy"), std::optional<std::string>("[\"untouched\"]"));

  view.ResetGame(false);
  Play().moveCnt_ = 8;  // one fewer: replaced and saved
  view.GameEndResult(view.MoveCnt());
  EXPECT_EQ(map.userRecord_, 8);
  EXPECT_EQ(prefs->GetText("easy")->substr(0, 3), "[8,");
  view.ResetGame(false);
  EXPECT_EQ(LabelText("recordDescLabel"), "8 / " + std::to_string(map.minCompleteCnt_));
}

// The click of the very change that mutes the effects is asked for, and
// goes unheard; the one that unmutes them is heard.
TEST_F(GameFlow, TheEffectsSwitchesOwnClickFollowsTheMuteJustSet) {
  Start();
  SoundManager& sound = *SoundManager::gs_oInstance();
  // The pooled sources live under the once-only root, which the mute
  // deactivates: a muted click finds no source and starts nothing.
  auto audible = [&] {
    for (Engine::AudioSource* source : sound.OnceFXAudios()) {
      if (source && source->Object().ActiveInHierarchy()) return true;
    }
    return false;
  };
  auto oneShots = [](const TestSupport::LogCapture& log) {
    const auto texts = log.Texts();
    return std::count(texts.begin(), texts.end(), "CSoundManager: PlaySound() -> btnClick1 (OneShot)");
  };
  Tap("optionBtn");
  ASSERT_TRUE(audible());
  {
    TestSupport::LogCapture log;
    Tap("sfxToggle");
    EXPECT_TRUE(sound.gs_bFXMute());
    EXPECT_EQ(oneShots(log), 0);
    EXPECT_FALSE(audible());
  }
  EXPECT_NE(prefs->GetText("LocalPrefs/Sound")->find("\"m_bFXMute\":true"), std::string::npos);
  {
    TestSupport::LogCapture log;
    Tap("sfxToggle");
    EXPECT_FALSE(sound.gs_bFXMute());
    EXPECT_EQ(oneShots(log), 1);
    EXPECT_TRUE(audible());
  }
}

}  // namespace
}  // namespace GameTest
