// The title, the level select list and the more-games popup, in the game
// scene: their routines' edge cases, the list's items and jumps, the
// popups' buttons.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/button_look.h"
#include "board/board_controller.h"
#include "data/settings.h"
#include "engine/analytics.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/title_view.h"

#include "tests/game/game_fixture.h"
#include "game/star_row.h"
#include "ui/ui_inactive_look.h"
#include "tests/support/log_capture.h"
#include "ui/ui_sprite.h"

namespace GameTest {
namespace {

// Drives the whole game scene through injected touches, the back key and simulated frames and
// seconds, then reads labels, object states and the game manager to see what the player would get.
// Each test calls Start() first and goes on from the title; tests of the board or the result popup
// open a map, then call GameEndResult directly instead of solving it. Records and minimums are
// written straight into the manager's level data, before the screen that shows them is opened. The
// waits matter: a screen change takes simulated time, so a label read too early belongs to the old
// screen.
class ScreensTest : public GameFixture {
 protected:
  TitleView& Title() { return *flow->startScene_.Get(); }
  LevelSelectView& Select() { return *flow->levelSelectScene_.Get(); }
  // The whole text must match, so this literal has to follow the sound manager's log wording.
  // Create the capture after any tap that should not be counted.
  static int Clicks(const TestSupport::LogCapture& log) {
    const auto texts = log.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), "CSoundManager: PlaySound() -> btnClick1 (OneShot)"));
  }
};

TEST_F(ScreensTest, TwoLevelChoicesInOneFrameDeliverTheSecond) {
  Start();
  SceneObject& easy = *Find("easyBtn");
  SceneObject& hard = *Find("hardBtn");
  // Two fingers, ids 0 and 1, so that both buttons can be held at once. Both releases are injected
  // before the next frame runs, which puts the two clicks into one frame; the later one, on hard,
  // must win.
  scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(Centre(easy))));
  scene->Input().Inject(Engine::InputEvent::TouchDown(1, Pixel(Centre(hard))));
  Frames();
  scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(Centre(easy))));
  scene->Input().Inject(Engine::InputEvent::TouchUp(1, Pixel(Centre(hard))));
  Frames(2);
  EXPECT_EQ(manager->selectedLevel_, GameManager::Level::hard);
  // The label is read after the switch to the list, to show that the choice acted on is the same
  // one the manager stored.
  Seconds(0.8);
  EXPECT_EQ(LabelText("levelNameLabel"), "Hard");
}

TEST_F(ScreensTest, TheTitleSlidesOutOnlyWhenShownAndStaysWhenTheGameReturnsToIt) {
  Start();
  // Shown again while visible: the slide starts over from the left.
  Title().ShowIn();
  // Read without a frame in between: ShowIn itself must put the title at the start of the slide.
  EXPECT_EQ(Title().Object().LocalPosition().x, TitleView::kSlideX);
  Seconds(0.6);
  // An exact comparison, so the slide has to finish on its target and not merely near it.
  EXPECT_EQ(Title().Object().LocalPosition().x, 0.f);
  // The game is still on the title when a slide-out ends: the title stays
  // active (out of sight, ready to slide back).
  Title().ShowOut();
  Seconds(0.6);
  EXPECT_TRUE(Title().Object().ActiveSelf());
  EXPECT_EQ(Title().Object().LocalPosition().x, TitleView::kSlideX);
  // On the list the title is put away; a slide-out then does nothing.
  Title().ShowIn();
  Seconds(0.6);
  Tap("easyBtn");
  Seconds(0.8);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
  EXPECT_FALSE(Title().Object().ActiveSelf());
  // Other tweens may be running, so the count is compared with itself and not with zero.
  const std::size_t tweens = scene->TweenCount();
  Title().ShowOut();
  EXPECT_EQ(scene->TweenCount(), tweens);
}

// Progress is checked twice, first as the manager's numbers and then as the text that the list and
// the title make of them.
TEST_F(ScreensTest, PacksShowSolvedAndStarsAndTheListsJumpsSayWhereTheyGo) {
  Start();
  auto& maps = manager->lstLevelData_[0].lstMapList_;
  ASSERT_EQ(maps.size(), 500u);
  // A record equal to the minimum earns three stars, and a record of 0 means unsolved. With the
  // gap made below, 150 - 1 = 149 maps are solved and give 3 * 149 = 447 stars.
  for (int i = 0; i < 150; ++i) maps[static_cast<std::size_t>(i)].userRecord_ = maps[static_cast<std::size_t>(i)].minCompleteCnt_;
  maps[3].userRecord_ = 0;  // a gap: the first unsolved is map 4
  const GameManager::PackProgress progress = manager->GetPackProgress(0);
  EXPECT_EQ(progress.solved, 149);
  EXPECT_EQ(progress.total, 500);
  EXPECT_EQ(progress.stars, 3 * 149);
  EXPECT_EQ(manager->FirstUnsolvedMap(0), 3);
  // Pack 9 has no maps to count: the total is 0, and -1 stands for no unsolved map.
  EXPECT_EQ(manager->GetPackProgress(9).total, 0);
  EXPECT_EQ(manager->FirstUnsolvedMap(9), -1);
  // The title shows each pack's line when it comes back.
  Tap("easyBtn");
  Seconds(0.8);
  EXPECT_EQ(LabelText("LevelSelectView/packProgressLabel"), "149 / 500");
  EXPECT_EQ(LabelText("LevelSelectView/packStarLabel"), "447");
  // Indices count from 0 and captions from 1, so index 3 reads "Map 4".
  EXPECT_EQ(LabelText("firstUnsolvedBtn/Face/Caption"), "Map 4");
  // The captions name the map a jump would land on. At the top, the jump back is held at map 1 and
  // the jump forward leads to 1 + 100.
  EXPECT_EQ(LabelText("prev100Btn/Face/Caption"), "Map 1");
  EXPECT_EQ(LabelText("next100Btn/Face/Caption"), "Map 101");
  EXPECT_TRUE(Find("prev100Btn")->GetComponent<UI::UIInactiveLook>()->IsInactive());
  EXPECT_FALSE(Find("next100Btn")->GetComponent<UI::UIInactiveLook>()->IsInactive());
  Tap("next100Btn");
  Seconds(1.0);
  // The list now starts at map 101, so the targets are 101 - 100 and 101 + 100.
  EXPECT_EQ(LabelText("prev100Btn/Face/Caption"), "Map 1");
  EXPECT_EQ(LabelText("next100Btn/Face/Caption"), "Map 201");
  EXPECT_FALSE(Find("prev100Btn")->GetComponent<UI::UIInactiveLook>()->IsInactive());
  // Map 4 is on the first row: the list goes back to the top.
  Tap("firstUnsolvedBtn");
  Seconds(1.0);
  EXPECT_EQ(LabelText("next100Btn/Face/Caption"), "Map 101");
  BackKey();
  Seconds(1.0);
  EXPECT_EQ(LabelText("TitleView/easyBtn/Face/packSolvedLabel"), "149 / 500");
  EXPECT_EQ(LabelText("TitleView/easyBtn/Face/packStarLabel"), "447");
  // The untouched pack still reads 0, so each button shows its own pack and not the last one
  // opened.
  EXPECT_EQ(LabelText("TitleView/normalBtn/Face/packSolvedLabel"), "0 / 500");
}

TEST_F(ScreensTest, PrevAndNextLookInactiveAtThePacksEndsAndTheScreenSaysWhenAHintPlays) {
  Start();
  // Looks the button up on each call, so the answer is the state at that moment.
  auto inactive = [&](const char* name) { return Find(name)->GetComponent<UI::UIInactiveLook>()->IsInactive(); };
  OpenMap("easyBtn", 0);
  EXPECT_TRUE(inactive("btnPrevStage"));
  EXPECT_FALSE(inactive("btnNextStage"));
  // Still answered as before: no map before the first.
  Tap("btnPrevStage");
  Frames(2);
  EXPECT_EQ(manager->selectedMapIndex_, 0);
  Tap("btnNextStage");
  Frames(2);
  EXPECT_EQ(manager->selectedMapIndex_, 1);
  EXPECT_FALSE(inactive("btnPrevStage"));
  // Selects the map before the last, so that one tap on next reaches the end and the button's own
  // handling has to update the look. With 500 maps that is index 498, then 499.
  ASSERT_TRUE(manager->SelectMap(manager->MapCount(GameManager::Level::easy) - 2));
  Tap("btnNextStage");
  Frames(2);
  EXPECT_TRUE(inactive("btnNextStage"));

  EXPECT_FALSE(Main().hintPlayingNote_->ActiveInHierarchy());
  Tap("btnHint");
  // The moves wait for the hint's interstitial to be closed.
  if (Exists("closeBtn")) BackKey();
  Seconds(0.3);
  EXPECT_TRUE(Main().hintPlayingNote_->ActiveInHierarchy());
  EXPECT_EQ(LabelText("hintPlayingNote/hintPlayingLabel"), "Showing the hint...");
  // Long enough for the hint's moves to play out; the note must then go away without any input.
  Seconds(40.0);
  EXPECT_FALSE(Main().hintPlayingNote_->ActiveInHierarchy());
}

TEST_F(ScreensTest, TheResultSaysNewBestOnlyWhenAnEarlierRecordIsBeaten) {
  Start();
  OpenMap("easyBtn", 0);
  Data::MapModel& map = *manager->GetCurrentMapModel();
  BoardController& board = *BoardController::gs_inst.Get();
  const GameResultPopupDialog& result = *Main().gameResultPopup_.Get();
  struct Case {
    int record, moves;
    bool newBest;
  };
  // A first clear sets a record without a "new best"; equal is no better.
  const Case cases[] = {{0, 9, false}, {9, 7, true}, {7, 7, false}, {7, 8, false}, {7, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " then " + std::to_string(c.moves));
    // GameEndResult writes the record, so each case sets its own and does not depend on the one
    // before.
    map.userRecord_ = c.record;
    board.play_.moveCnt_ = c.moves;
    Main().GameEndResult(Main().MoveCnt());
    EXPECT_EQ(result.newBestLabel_->Object().ActiveSelf(), c.newBest);
    // A record of 0 means none yet, so a plain minimum would wrongly expect 0 after a first clear.
    // {0, 9} gives 9, {9, 7} gives 7, and {7, 8} keeps 7.
    EXPECT_EQ(map.userRecord_, c.record == 0 ? c.moves : std::min(c.record, c.moves));
  }
  EXPECT_EQ(LabelText("GameResultPopupDialog/newBestLabel"), "New best!");
}

TEST_F(ScreensTest, ListItemsShowNumberRecordAndStarsAndSolvedOnesStandApart) {
  Start();
  auto& maps = manager->lstLevelData_[0].lstMapList_;
  ASSERT_GT(maps.size(), 3u);
  // maps[1] is the item named "map2": the data counts from 0, the items from 1.
  maps[1].minCompleteCnt_ = 7;
  maps[1].userRecord_ = 0;
  maps[2].minCompleteCnt_ = 7;
  maps[2].userRecord_ = 9;
  Tap("easyBtn");
  Seconds(0.8);
  EXPECT_EQ(LabelText("map1/Face/nameLabel"), "1");
  // Record over minimum, with dashes for a map that has no record.
  EXPECT_EQ(LabelText("map2/Face/descLabel"), "-- / 7");
  EXPECT_EQ(LabelText("map3/Face/descLabel"), "9 / 7");
  const MapScrollViewItem& unsolved = *Find("map2")->GetComponent<MapScrollViewItem>();
  const MapScrollViewItem& solved = *Find("map3")->GetComponent<MapScrollViewItem>();
  // Unlit stars are empty slots: the outline, tinted slate.
  for (const auto& star : unsolved.imgStarList_) {
    EXPECT_EQ(star->Color(), StarRow::kEmptyTint);
    EXPECT_EQ(star->Image(), StarRow::kEmptyImage);
  }
  // 9 against 7: the two-star bound is 9.
  EXPECT_EQ(solved.imgStarList_[1]->Color(), (UI::UIColor{1.f, 1.f, 1.f, 1.f}));
  EXPECT_EQ(solved.imgStarList_[1]->Image(), StarRow::kLitImage);
  EXPECT_EQ(solved.imgStarList_[2]->Color(), StarRow::kEmptyTint);
  EXPECT_NE(unsolved.plate_->Image(), solved.plate_->Image());
}

TEST_F(ScreensTest, TheJumpsMoveAHundredMapsAndStopAtTheEnds) {
  Start();
  Tap("easyBtn");
  Seconds(0.8);
  MapScrollViewBetterList& list = *Select().mapScrollViewBetterList_.Get();
  // A list that cannot scroll would make the jumps below prove nothing, so the test stops here.
  ASSERT_TRUE(list.isEnableScroll());
  Tap("prev100Btn");  // at the top already
  Frames(2);
  EXPECT_EQ(static_cast<int>(list.getScrollPos()), 0);
  Tap("next100Btn");
  Frames(2);
  // The expected position is held to the bottom as well, so the check also suits a list shorter
  // than one jump.
  EXPECT_EQ(static_cast<int>(list.getScrollPos()), std::min(LevelSelectView::kJump, list.ScrollBottomPos()));
  EXPECT_TRUE(Exists("map101") || list.ScrollBottomPos() < LevelSelectView::kJump);
  // Forty jumps of a hundred maps go far past a pack of 500, so the position has to stop at the
  // bottom.
  for (int i = 0; i < 40; ++i) Tap("next100Btn");
  Frames(2);
  EXPECT_EQ(static_cast<int>(list.getScrollPos()), list.ScrollBottomPos());
  Tap("prev100Btn");
  Frames(2);
  // One full jump up from the real bottom: the surplus taps must not have built up a position
  // beyond it.
  EXPECT_EQ(static_cast<int>(list.getScrollPos()), list.ScrollBottomPos() - LevelSelectView::kJump);
}

TEST_F(ScreensTest, BackOnTheListEndsItsRoutineWithMinusOneAFrameLater) {
  Start();
  Tap("easyBtn");
  Seconds(0.8);
  auto result = std::make_shared<CoroutineResult>();
  // A value the routine is not expected to deliver, so the -1 below must have been written by it.
  result->errorCode = 99;
  // The game manager's own routine is waiting; a second one shows the
  // delivery on its own.
  auto routine = Select().StartRoutine(Select().LevelSelectViewMainFSM(result, false));
  Select().BackProgress();
  Frames();
  EXPECT_EQ(result->errorCode, -1);
  // The result is delivered in the first frame, but the routine ends only in the second. A caller
  // can therefore read the result while the routine still runs.
  EXPECT_TRUE(routine.IsRunning());
  Frames();
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(ScreensTest, TheMoreGamesPopupClosesWithOneClickAndOpensEachStorePageOnce) {
  Start();
  MoreGamesDialog& popup = *flow->moreGamesDialog_.Get();
  for (const char* closer : {"MoreGamesDialog/okBtn", "backBG", "back key"}) {
    SCOPED_TRACE(closer);
    Tap("moreGamesBtn");
    ASSERT_TRUE(popup.Object().ActiveSelf());
    // Made after the popup was opened, so the click of moreGamesBtn is not counted and the one
    // expected click belongs to closing.
    TestSupport::LogCapture log;
    if (std::string(closer) == "back key") {
      BackKey();
    } else if (std::string(closer) == "backBG") {
      Tap(Vector2{0.f, 560.f});  // above the card
    } else {
      Tap(closer);
    }
    EXPECT_FALSE(popup.Object().ActiveSelf());
    EXPECT_EQ(Clicks(log), 1);
  }
  // Opening an already open popup must not add a second handler to its buttons; otherwise the
  // single tap below would open two pages.
  popup.Open();
  popup.Open();
  Frames();
  Tap("promoImgBtnB");
  ASSERT_EQ(OpenedURLs().size(), 1u);
  EXPECT_EQ(OpenedURLs()[0], GameSettings::Current().moreGamesPromotions[1].storePage);
  EXPECT_TRUE(popup.Object().ActiveSelf());
}

TEST_F(ScreensTest, TheResultPopupStaysOnTheLastMapAndTheBackKeyLeavesTheMap) {
  Start();
  OpenMap("easyBtn", 0);
  ASSERT_TRUE(manager->SelectMap(manager->MapCount(GameManager::Level::easy) - 1));
  // Sets the board up for the newly selected map before its result is reported.
  Main().ResetGame(false);
  Main().GameEndResult(Main().MoveCnt());
  Frames();
  GameResultPopupDialog& result = *Main().gameResultPopup_.Get();
  TestSupport::LogCapture log;
  Tap("nextStageBtn");
  // There is no next map to go to, so the popup stays, though the button still clicks.
  EXPECT_TRUE(result.Object().ActiveSelf());
  EXPECT_EQ(Clicks(log), 1);
  BackKey();
  EXPECT_FALSE(result.Object().ActiveSelf());
  Seconds(1.0);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
}

TEST_F(ScreensTest, TheRatingPromptComesOnceAtTheTwentyFifthSolveAndEveryThirdAsksForAnInterstitial) {
  Start();
  OpenMap("easyBtn", 0);
  // Each GameEndResult adds one to the play count, so starting at 23 makes the first call the
  // 24th.
  manager->localPrefsGameInfoCache_->playCnt = 23;
  Main().GameEndResult(Main().MoveCnt());  // 24: a multiple of 3, no prompt yet
  EXPECT_FALSE(Common().Object().ActiveSelf());
  ASSERT_TRUE(Exists("closeBtn"));
  Tap("closeBtn");
  EXPECT_FALSE(Exists("closeBtn"));
  Seconds(1.0);  // the next one loads
  Main().GameEndResult(Main().MoveCnt());  // 25: the prompt
  EXPECT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("mainContentLabel"), "Go to Review!\nEnjoy Game!");
  // The flag is already set while the prompt is still open, before Close(), and the next solve
  // brings no second prompt.
  EXPECT_TRUE(manager->localPrefsGameInfoCache_->bRating);
  EXPECT_FALSE(Exists("closeBtn"));
  Common().Close();
  Main().GameEndResult(Main().MoveCnt());  // 26: no prompt
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_EQ(manager->localPrefsGameInfoCache_->playCnt, 26);
  Main().GameEndResult(Main().MoveCnt());  // 27: a multiple of 3
  EXPECT_TRUE(Exists("closeBtn"));
  // Looks in the stored text, not the cache, to show that the count was saved too.
  EXPECT_NE(prefs->GetText("LocalPrefs/GameInfo")->find("\"playCnt\":27"), std::string::npos);
}

// The events written to the analytics file, in order.
std::vector<std::string> AnalyticsEvents(const std::filesystem::path& dataDir) {
  std::vector<std::string> out;
  std::ifstream file(dataDir / Engine::Analytics::kFileName);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) out.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
  }
  return out;
}

TEST_F(ScreensTest, ThePromotionsOfTheTitleAndTheResultOpenTheirPagesAndRecordTheirEvents) {
  Start();
  const GameSettings& settings = GameSettings::Current();
  // With equal pages the checks below could not tell which promotion was opened.
  ASSERT_NE(settings.titlePromotion.storePage, settings.resultPromotion.storePage);
  {
    TestSupport::LogCapture log;
    Tap("promoLinkBtn");
    EXPECT_EQ(Clicks(log), 0) << "the title's promotion makes no click";
  }
  ASSERT_EQ(OpenedURLs().size(), 1u);
  EXPECT_EQ(OpenedURLs()[0], settings.titlePromotion.storePage);
  EXPECT_EQ(AnalyticsEvents(dataDir.Path()), std::vector<std::string>{settings.titlePromotion.eventName});
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title) << "and chooses no level";

  OpenMap("easyBtn", 0);
  Main().GameEndResult(Main().MoveCnt());
  Frames();
  Tap("promoBannerBtn");
  ASSERT_EQ(OpenedURLs().size(), 2u);
  EXPECT_EQ(OpenedURLs()[1], settings.resultPromotion.storePage);
  const auto events = AnalyticsEvents(dataDir.Path());
  ASSERT_FALSE(events.empty());
  // Only the last event is compared, since opening and finishing a map may record events of their
  // own.
  EXPECT_EQ(events.back(), settings.resultPromotion.eventName);
  EXPECT_TRUE(Main().gameResultPopup_->Object().ActiveSelf()) << "the popup stays";
  // Opened again, the banner still has one handler: one page per click.
  Main().ResetGame(false);
  Main().GameEndResult(Main().MoveCnt());
  Frames();
  Tap("promoBannerBtn");
  // Two pages were open before this tap; a handler added twice would make it four.
  EXPECT_EQ(OpenedURLs().size(), 3u);
}

TEST_F(ScreensTest, TheSecondItemSetUpShowsTheIndexAsGivenAndCallsBackOnClick) {
  Start();
  auto& maps = manager->lstLevelData_[0].lstMapList_;
  maps[0].minCompleteCnt_ = 7;
  maps[0].userRecord_ = 9;
  Tap("easyBtn");
  Seconds(0.8);
  SceneObject& object = *Find("map1");
  MapScrollViewItem& item = *object.GetComponent<MapScrollViewItem>();
  std::vector<int> chosen;
  // Sets up an item the list has already filled, so the new callback must replace the list's own
  // handler and not join it.
  item.SetMapScollViewItem(12, maps[0], [&chosen](int index) { chosen.push_back(index); });
  EXPECT_EQ(item.index_, 12);
  EXPECT_EQ(item.nameLabel_->Text(), "12");
  // The description stays as dashes even though the map has a record of 9 and a minimum of 7; only
  // the stars use them.
  EXPECT_EQ(item.descLabel_->Text(), "-- / --");
  // 9 against 7: two stars.
  EXPECT_EQ(item.imgStarList_[1]->Color(), (UI::UIColor{1.f, 1.f, 1.f, 1.f}));
  EXPECT_EQ(item.imgStarList_[2]->Color(), StarRow::kEmptyTint);
  TestSupport::LogCapture log;
  Tap(Centre(object));
  EXPECT_EQ(chosen, std::vector<int>{12});
  EXPECT_EQ(Clicks(log), 1);
  EXPECT_EQ(Select().selectMapIndex_, -1) << "the callback, not the screen, takes the choice";
  // Time enough for a choice to have led away from the list, had the screen taken it.
  Seconds(0.5);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::LevelSelect);
}

// Every button of every screen and popup shows the pressed look while held.
TEST_F(ScreensTest, EveryButtonSinksAndDarkensWhileHeld) {
  Start();
  std::vector<App::ButtonLook*> looks = scene->FindObjectsOfType<App::ButtonLook>(true);
  ASSERT_GT(looks.size(), 30u);
  for (const char* name : {"easyBtn", "optionBtn", "promoLinkBtn"}) {
    SCOPED_TRACE(name);
    SceneObject& button = *Find(name);
    App::ButtonLook& look = *button.GetComponent<App::ButtonLook>();
    // The resting position and plate are taken from the button itself, and serve for both the
    // pressed and the restored look.
    const float y = look.face->LocalPosition().y;
    const std::string image = look.plate->Image();
    scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(Centre(button))));
    Frames();
    EXPECT_TRUE(look.IsPressedLook());
    EXPECT_EQ(look.face->LocalPosition().y, y - App::ButtonLook::kSink);
    EXPECT_EQ(look.plate->Image(), "btn_plate_pressed");
    EXPECT_FALSE(look.shadow->ActiveSelf());
    // Slid off and released elsewhere: no click, the look comes back.
    scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel({-340.f, -620.f})));
    // A frame of its own for the move, so the finger has left the button before it is lifted.
    Frames();
    scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel({-340.f, -620.f})));
    Frames();
    EXPECT_FALSE(look.IsPressedLook());
    EXPECT_EQ(look.face->LocalPosition().y, y);
    EXPECT_EQ(look.plate->Image(), image);
    EXPECT_TRUE(look.shadow->ActiveSelf());
  }
  // Neither the options popup nor a store page opened, so the released presses on those two
  // buttons did not count as clicks.
  EXPECT_FALSE(manager->optionPopupDialog_->Object().ActiveSelf());
  EXPECT_TRUE(OpenedURLs().empty());
}

// The nudge compares the moves with twice the minimum: a minimum near the
// int range (no shipped file has one; the reader refuses it) must not
// overflow that product.
TEST_F(ScreensTest, TheHintNudgeHoldsForAMinimumAtTheTopOfTheIntRange) {
  Start();
  OpenMap("easyBtn", 0);
  // Twice 2147483647 is 4294967294, which does not fit a 32-bit int. Wrapped round it would be -2,
  // and the three moves below would already be past it and show the nudge.
  manager->lstLevelData_[0].lstMapList_[0].minCompleteCnt_ = std::numeric_limits<int>::max();
  Main().ResetGame(false);
  for (int move = 0; move < 3; ++move) Main().AddMoveCnt(1);
  EXPECT_FALSE(Main().useHint_->ActiveSelf());
}

}  // namespace
}  // namespace GameTest
