// Maps played outside the packs: a puzzle code opened by a link, as the
// title shows it, later, or refused.
#include "board/exit_celebration.h"
#include "model/branch_and_bound.h"
#include "model/puzzle_code.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/title_view.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_button.h"

namespace GameTest {
namespace {

// Three moves: C left, B down three, A out.
constexpr const char* kThreeMoves = "ooooBoooooBoAAooBooooooooooooooooCCo";

class SingleMap : public GameFixture {
 protected:
  // Plays the map on the board to its end by drags, as the solver finds it.
  void SolveOnBoard() {
    Data::BranchAndBound search;
    ASSERT_TRUE(search.FindPath(*Play().mapModel_));
    for (const Data::Path& m : search.result_->bestPathList_) DragBlock(m.blockId_, static_cast<float>(m.moveVal_));
    DragBlock(0, static_cast<float>(4 - Play().mapModel_->lstBlockList_.front().x()));
    Seconds(0.5 + ExitCelebration::kSeconds);
  }
};

TEST_F(SingleMap, ALinksCodePlaysAsALevelOfOneMapAndLeadsBackToTheTitle) {
  Start();
  flow->OpenCodeAtTitle(kThreeMoves);
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  EXPECT_EQ(manager->selectedLevel_, GameManager::Level::single);
  EXPECT_FALSE(flow->startScene_->Object().ActiveSelf());
  EXPECT_EQ(LabelText("stageLevelNameLabel"), "code");
  EXPECT_EQ(LabelText("stageMapNameLabel").size(), 4u);
  EXPECT_EQ(LabelText("recordDescLabel"), "-- / 3");
  EXPECT_EQ(Data::ToPuzzleCode(*Play().mapModel_), kThreeMoves);

  // A level of one map has no other to step to: with moves made the
  // question still comes first, and its OK leaves the map as it is.
  DragBlock(2, -1.f);
  ASSERT_EQ(Main().MoveCnt(), 1);
  for (const char* step : {"btnPrevStage", "btnNextStage"}) {
    Tap(step);
    ASSERT_TRUE(Common().Object().ActiveSelf()) << step;
    Tap("CommonPopupDialog/Buttons/okBtn");
    Frames(3);
    EXPECT_FALSE(Common().Object().ActiveSelf());
    EXPECT_EQ(Main().MoveCnt(), 1);
    EXPECT_EQ(manager->selectedLevel_, GameManager::Level::single);
  }

  Tap("btnRetry");
  Seconds(0.5);
  SolveOnBoard();
  GameResultPopupDialog& result = *Main().gameResultPopup_.Get();
  ASSERT_TRUE(result.Object().ActiveSelf());
  EXPECT_EQ(LabelText("labelMovecnt"), "3");
  EXPECT_FALSE(result.nextStageBtn_->Object().ActiveSelf()) << "no next map after a single one";
  EXPECT_EQ(manager->GetMapModel(GameManager::Level::single, 0)->userRecord_, 3);
  // The packs' records are untouched.
  for (const char* key : {"easy", "normal", "hard", "random", "single"}) EXPECT_FALSE(prefs->HasKey(key)) << key;

  Tap("mainMenuBtn");
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_TRUE(flow->startScene_->Object().ActiveSelf());

  // The next pack map shows its Next again.
  OpenMap("easyBtn", 0);
  SolveOnBoard();
  EXPECT_TRUE(result.nextStageBtn_->Object().ActiveSelf());
}

TEST_F(SingleMap, ACodeArrivingDuringAGameOpensWhenThePlayerIsBackAtTheTitle) {
  Start();
  OpenMap("easyBtn", 0);
  flow->OpenCodeAtTitle(kThreeMoves);
  Seconds(0.8);
  EXPECT_EQ(manager->selectedLevel_, GameManager::Level::easy);
  BackKey();
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  BackKey();
  Seconds(0.8);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::InGame);
  EXPECT_EQ(manager->selectedLevel_, GameManager::Level::single);
  EXPECT_EQ(LabelText("recordDescLabel"), "-- / 3");
}

TEST_F(SingleMap, ACodeThatCannotBePlayedIsToldOnTheTitle) {
  struct Case {
    const char* code;
    const char* line;
  };
  const Case cases[] = {
      {"ooxoooooooooAAoooooooooooooooooooooo", "The code has a wall (x), and Gridlock boards have none."},
      {"AAoo", "A puzzle code has 36 cells; this one has 4."},
      // The main car walled in by a truck that cannot leave its column.
      {"ooooBoooooBoAAooBoooooCoooooCooooooo", "This puzzle has no way out."},
  };
  Start();
  for (const Case& c : cases) {
    flow->OpenCodeAtTitle(c.code);
    Seconds(0.5);
    EXPECT_EQ(manager->gameState_, GameManager::GameState::Title) << c.code;
    ASSERT_TRUE(Common().Object().ActiveSelf()) << c.code;
    EXPECT_EQ(LabelText("CommonPopupDialog/mainContentLabel"), c.line);
    Tap("CommonPopupDialog/Buttons/okBtn");
    Seconds(0.3);
  }
  // The title still takes its choices.
  OpenMap("easyBtn", 0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::InGame);
}

}  // namespace
}  // namespace GameTest
