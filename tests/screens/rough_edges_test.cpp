// What a new player met on the way through the screens: screen changes
// with motion off, the back key on every popup, the steps at a pack's ends,
// a day without a daily map and the daily's result, a puzzle's link, My
// puzzles following another tab, its delete mode, tiles and colours, the
// header's record after a solve and the quit's farewell.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/board_view_builder.h"
#include "data/daily_calendar.h"
#include "data/local_prefs.h"
#include "game/daily_puzzle.h"
#include "model/puzzle_code.h"
#include "screens/editor_view.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/more_games_dialog.h"
#include "screens/my_puzzles_view.h"
#include "screens/play_code_popup.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_panel.h"
#include "ui/utility.h"

namespace GameTest {
namespace {

using std::chrono::year;
using Type = Data::Block::Type;

// A small board with a way out, as the popup groups a code.
constexpr const char* kSmallCode = "ooooBoooooBoAAooBoooooooooooooooooCC";
// The hardest published puzzle: 51 moves.
constexpr const char* kDeepCode = "GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo";

class RoughEdges : public GameFixture {
 protected:
  void TearDown() override {
    // Settings of the process, not of the scene.
    Utility::SetReducedMotion(std::nullopt);
    Utility::SetPlatformReducedMotion(false);
    DailyPuzzle::SetDateOverride(std::nullopt);
    GameFixture::TearDown();
  }
  TitleView& Title() { return *flow->startScene_.Get(); }
  LevelSelectView& Select() { return *flow->levelSelectScene_.Get(); }
  MyPuzzlesView& Mine() { return *flow->myPuzzlesScene_.Get(); }
  EditorView& Editor() { return *flow->editorScene_.Get(); }
  static float Alpha(ViewBase& view) { return view.Object().GetComponent<UI::UIPanel>()->Alpha(); }
  bool Inactive(const std::string& name) { return Find(name)->GetComponent<UI::UIInactiveLook>()->IsInactive(); }
  std::string Copied() { return scene->GetBackend().KnownClipboardText(); }
  // Stores puzzles as another writer of the store would, and tells the
  // session as the page does.
  void StoreElsewhere(const std::vector<std::string>& codes) {
    auto mine = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
    ASSERT_NE(mine, nullptr);
    for (const std::string& code : codes) mine->Keep("", {.code = code, .minimum = 3});
    Engine::ReportPrefsChangedElsewhere(LocalPrefs::s_strLocalPrefsRoot + std::string(LocalPrefs::MyPuzzles::kName));
    Frames();
  }
  // The image each car of the editor's board is drawn with, by its cells.
  std::map<std::tuple<int, int, int, int>, std::string> EditorCars() {
    std::map<std::tuple<int, int, int, int>, std::string> out;
    for (const Data::Block& b : Editor().Edit().Board().lstBlockList_) {
      SceneObject* car = Find("car" + std::to_string(b.id_));
      const UI::UISprite* sprite = car ? car->GetComponent<UI::UISprite>() : nullptr;
      out[{b.x(), b.y(), static_cast<int>(b.type_), b.len_}] = sprite ? sprite->Image() : "<none>";
    }
    return out;
  }
};

// Motion off (the switch, or the platform before the player chooses): the
// screens do not slide; the one coming stands in place and fades in, the
// one going fades where it is. With motion on they slide as ever.
TEST_F(RoughEdges, WithMotionOffScreensFadeInPlaceAndWithItOnTheySlide) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "motion off" : "motion on");
    Start();
    // The player's switch (the store holds no choice at the start).
    Utility::SetReducedMotion(reduced);
    Tap("easyBtn");
    // Past the slides' delay, half way through a slide and a fade.
    Frames(16);
    const float listX = Select().Object().LocalPosition().x;
    const float titleX = Title().Object().LocalPosition().x;
    if (reduced) {
      EXPECT_EQ(listX, 0.f);
      EXPECT_LT(Alpha(Select()), 1.f);
      EXPECT_EQ(titleX, 0.f);
    } else {
      EXPECT_GT(listX, 0.f);
      EXPECT_EQ(Alpha(Select()), 1.f);
    }
    Seconds(0.8);
    EXPECT_EQ(Select().Object().LocalPosition().x, 0.f);
    EXPECT_EQ(Alpha(Select()), 1.f);
    EXPECT_FALSE(Title().Object().ActiveSelf());
    // Back: the title comes again the same way, whole.
    BackKey();
    Frames(16);
    if (reduced) {
      EXPECT_EQ(Select().Object().LocalPosition().x, 0.f);
      EXPECT_LT(Alpha(Select()), 1.f);
    } else {
      EXPECT_GT(Select().Object().LocalPosition().x, 0.f);
    }
    Seconds(0.8);
    EXPECT_EQ(Title().Object().LocalPosition().x, 0.f);
    EXPECT_EQ(Alpha(Title()), 1.f);
    EXPECT_FALSE(Select().Object().ActiveSelf());
    TearDown();
  }
}

// The switch shows the platform's wish until the player chooses; a switch
// left as it opened stores nothing, a changed one wins over the platform.
TEST_F(RoughEdges, TheMotionSwitchStartsFromThePlatformsSettingUntilThePlayerChooses) {
  Utility::SetPlatformReducedMotion(true);
  Start();
  UI::UIToggle& motion = *manager->optionPopupDialog_->motionToggle_.Get();
  Tap("optionBtn");
  EXPECT_FALSE(motion.Value()) << "the browser asks for less motion";
  BackKey();
  EXPECT_FALSE(prefs->GetText(OptionPopupDialog::kMotionKey).has_value());
  EXPECT_TRUE(Utility::ReducedMotion());
  Tap("optionBtn");
  Tap("motionToggle");
  EXPECT_TRUE(motion.Value());
  BackKey();
  EXPECT_EQ(prefs->GetText(OptionPopupDialog::kMotionKey), std::optional<std::string>("full"));
  EXPECT_FALSE(Utility::ReducedMotion()) << "the player's choice wins";
  Tap("optionBtn");
  EXPECT_TRUE(motion.Value());
  BackKey();
}

// Every popup of the game, opened as a player opens it, closes on the back
// key and leaves the screen under it where it was.
TEST_F(RoughEdges, EveryPopupClosesOnTheBackKey) {
  Start();
  manager->localPrefsGameInfoCache_->bRating = true;  // no review question in between
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<ViewBase&()> popup;
    GameManager::GameState under;
  };
  auto common = [this]() -> ViewBase& { return Common(); };
  auto toMap = [this] {
    if (manager->gameState_ != GameManager::GameState::InGame) OpenMap("easyBtn", 1);
  };
  const std::vector<Case> cases = {
      {"quit", [this] { BackKey(); }, common, GameManager::GameState::Title},
      {"options", [this] { Tap("optionBtn"); }, [this]() -> ViewBase& { return *manager->optionPopupDialog_.Get(); },
       GameManager::GameState::Title},
      {"more games", [this] { Tap("moreGamesBtn"); }, [this]() -> ViewBase& { return *flow->moreGamesDialog_.Get(); },
       GameManager::GameState::Title},
      {"play a code", [this] { Tap("playCodeBtn"); Frames(2); },
       [this]() -> ViewBase& { return *flow->playCodePopup_.Get(); }, GameManager::GameState::Title},
      {"share", [&] { toMap(); Tap("shareCodeBtn"); }, common, GameManager::GameState::InGame},
      {"copied", [&] { toMap(); Tap("shareCodeBtn"); Tap("okBtn"); }, common, GameManager::GameState::InGame},
      {"stage change", [&] { toMap(); Main().AddMoveCnt(1); Tap("btnNextStage"); }, common,
       GameManager::GameState::InGame},
      {"result", [&] { toMap(); Main().GameEndResult(40); }, [this]() -> ViewBase& { return *Main().gameResultPopup_.Get(); },
       GameManager::GameState::InGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    Frames(2);
    ASSERT_TRUE(c.popup().Object().ActiveSelf());
    BackKey();
    Frames(2);
    EXPECT_FALSE(c.popup().Object().ActiveSelf());
    if (c.under == GameManager::GameState::InGame && std::string(c.what) != "result") {
      EXPECT_EQ(manager->gameState_, c.under);
      EXPECT_FALSE(Main().bIsGameEnd_);
    }
    if (c.under == GameManager::GameState::InGame && std::string(c.what) == "result") {
      // The result's back is its Menu: the game screen goes.
      Seconds(1.2);
    }
  }
  EXPECT_FALSE(scene->QuitRequested());
}

// The notices of the other screens: a day without a daily map, and the
// delete question of My puzzles.
TEST_F(RoughEdges, TheNoticesOfADayWithoutADailyAndOfADeleteCloseOnTheBackKey) {
  DailyPuzzle::SetDateOverride(DailyCalendar::FirstDay() - 1);
  Start();
  Tap("dailyBtn");
  Frames(3);
  ASSERT_TRUE(Common().Object().ActiveSelf());
  BackKey();
  EXPECT_FALSE(Common().Object().ActiveSelf());
  StoreElsewhere({kSmallCode});
  Tap("myPuzzlesBtn");
  Seconds(1.0);
  Tap("deletePuzzlesBtn");
  Tap("puzzle1");
  ASSERT_TRUE(Common().Object().ActiveSelf());
  BackKey();
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_EQ(Mine().Count(), 1) << "back keeps the puzzle";
}

// At a pack's ends Prev and Next look inactive; with moves made they still
// ask first, and the question's OK leaves the map and its moves as they are.
TEST_F(RoughEdges, AtAPacksEndsTheStepStillAsksWithMovesAndItsOkChangesNothing) {
  Start();
  OpenMap("easyBtn", 0);
  const int last = manager->MapCount(GameManager::Level::easy) - 1;
  for (const auto& [button, index] : {std::pair{"btnPrevStage", 0}, std::pair{"btnNextStage", last}}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(manager->SelectMap(index));
    Main().ResetGame(false);
    EXPECT_TRUE(Inactive(button));
    Main().AddMoveCnt(2);
    Tap(button);
    ASSERT_TRUE(Common().Object().ActiveSelf());
    EXPECT_EQ(LabelText("mainContentLabel"), "Stage Change??");
    Tap("okBtn");
    EXPECT_FALSE(Common().Object().ActiveSelf());
    EXPECT_EQ(manager->selectedMapIndex_, index);
    EXPECT_EQ(Main().MoveCnt(), 2);
    EXPECT_EQ(LabelText("moveCntLabel"), "2");
  }
}

// A day without a pool entry: Daily looks inactive and a tap says why; a
// day with one looks active.
TEST_F(RoughEdges, ADayWithoutADailyMapLooksInactiveAndATapSaysWhy) {
  const DailyCalendar::Day first = DailyCalendar::FirstDay();
  DailyPuzzle::SetDateOverride(first - 1);
  Start();
  EXPECT_TRUE(Inactive("dailyBtn"));
  Tap("dailyBtn");
  Frames(3);
  ASSERT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("titleLabel"), "No daily today");
  EXPECT_EQ(LabelText("mainContentLabel"), "The daily puzzles start on " + DailyCalendar::IsoDate(first) + ".");
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  Tap("okBtn");
  EXPECT_FALSE(Common().Object().ActiveSelf());
  TearDown();

  DailyPuzzle::SetDateOverride(first + 10);
  Start();
  EXPECT_FALSE(Inactive("dailyBtn"));
}

// The daily's header names the day with its year; its result says the
// streak and that tomorrow brings the next; a pack's result says nothing
// of it.
TEST_F(RoughEdges, TheDailysHeaderHasTheYearAndItsResultTheStreakAndTomorrow) {
  const DailyCalendar::Day monday = DailyCalendar::DayOf(year{2027} / std::chrono::January / 4);
  DailyPuzzle::SetDateOverride(monday - 1);
  Start();
  // Sunday solved: Monday's solve makes a streak of two.
  auto daily = LocalPrefs::GetCategory<LocalPrefs::Daily>();
  const LocalPrefs::Daily::Calendar sunday{.first = DailyCalendar::FirstDay(), .today = monday - 1};
  ASSERT_EQ(daily->RecordSolve(static_cast<int>(monday - 1), 30, sunday), LocalPrefs::Daily::Solve::Counted);
  daily->Save();
  DailyPuzzle::SetDateOverride(monday);
  Tap("dailyBtn");
  Seconds(1.0);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::InGame);
  EXPECT_EQ(LabelText("stageMapNameLabel"), "2027-01-04");
  Main().GameEndResult(40);
  EXPECT_EQ(LabelText("dailyLineLabel"), "Streak 2, a new puzzle tomorrow");
  Tap("mainMenuBtn");
  Seconds(1.2);
  OpenMap("easyBtn", 1);
  Main().GameEndResult(40);
  EXPECT_FALSE(Exists("dailyLineLabel"));
  // The lines for the cases a test cannot reach by playing.
  LocalPrefs::Daily none;
  EXPECT_EQ(DailyPuzzle::ResultLine(none, monday, true), "A new puzzle tomorrow");
  LocalPrefs::Daily stored;
  stored.RecordSolve(static_cast<int>(monday - 1), 30, sunday);
  EXPECT_EQ(DailyPuzzle::ResultLine(stored, monday - 1, false), "Streak 1, the last daily puzzle");
}

// In a page the share chip offers the link to this page with the code
// beside the code; elsewhere the code alone.
TEST_F(RoughEdges, InAPageTheShareChipOffersTheLinkBesideTheCode) {
  Start();
  OpenMap("easyBtn", 1);
  const std::string code = Data::ToPuzzleCode(*Main().PlayedMap());
  Tap("shareCodeBtn");
  EXPECT_FALSE(Exists("CommonPopupDialog/Buttons/middleBtn"));
  EXPECT_EQ(LabelText("okLabel"), "Copy");
  BackKey();

  scene->GetBackend().SetPageAddress("https://example.org/gridlock/?v=2");
  Tap("shareCodeBtn");
  EXPECT_EQ(LabelText("okLabel"), "Copy link");
  EXPECT_EQ(LabelText("middleLabel"), "Copy code");
  EXPECT_EQ(LabelText("cancelLabel"), "Close");
  Tap("okBtn");
  EXPECT_EQ(Copied(), "https://example.org/gridlock/?v=2#p=" + code);
  EXPECT_EQ(LabelText("titleLabel"), "Copied");
  BackKey();
  Tap("shareCodeBtn");
  Tap("middleBtn");
  EXPECT_EQ(Copied(), code);
  BackKey();
  // A page already opened by a link: its own fragment gives way.
  EXPECT_EQ(GameMainView::PuzzleLink("https://example.org/#p=" + std::string(kDeepCode), code),
            "https://example.org/#p=" + code);
}

// An open My puzzles follows another tab's saves; in delete mode every tile
// wears its mark and the question's Keep is the strong choice; each tile
// shows its board.
TEST_F(RoughEdges, MyPuzzlesFollowsAnotherTabMarksItsTilesAndShowsTheirBoards) {
  Start();
  Tap("myPuzzlesBtn");
  Seconds(1.0);
  ASSERT_EQ(manager->gameState_, GameManager::GameState::MyPuzzles);
  EXPECT_TRUE(Exists("myPuzzlesEmptyLabel"));
  StoreElsewhere({kSmallCode, kDeepCode});
  EXPECT_EQ(Mine().Count(), 2);
  EXPECT_FALSE(Exists("myPuzzlesEmptyLabel"));
  EXPECT_EQ(LabelText("myPuzzlesCountLabel"), "0 / 2 solved");

  // The tiles' pictures: the board and each car, in the game's images.
  for (const auto& [tile, code] : {std::pair{"puzzle1", kSmallCode}, std::pair{"puzzle2", kDeepCode}}) {
    SCOPED_TRACE(tile);
    const Data::MapModel map = *Data::ParsePuzzleCode(code).map;
    SceneObject* thumb = Find(std::string(tile) + "/Face/Thumb");
    ASSERT_NE(thumb, nullptr);
    std::vector<std::string> images;
    for (const UI::UISprite* s : thumb->GetComponentsInChildren<UI::UISprite>()) images.push_back(s->Image());
    std::vector<std::string> expected{BoardView::kBoardImage};
    for (const Data::Block& b : map.lstBlockList_) expected.push_back(BoardView::BlockImage(b));
    std::sort(images.begin(), images.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(images, expected);
  }

  EXPECT_FALSE(Exists("puzzle1/Face/DeleteMark"));
  Tap("deletePuzzlesBtn");
  EXPECT_TRUE(Exists("puzzle1/Face/DeleteMark"));
  EXPECT_TRUE(Exists("puzzle2/Face/DeleteMark"));
  Tap("puzzle2");
  ASSERT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("okLabel"), "Delete");
  EXPECT_EQ(LabelText("cancelLabel"), "Keep");
  EXPECT_EQ(Common().okPlate_->Image(), "btn_plate");
  EXPECT_EQ(Common().cancelPlate_->Image(), "btn_plate_ok");
  Tap("okBtn");
  EXPECT_EQ(Mine().Count(), 1);
  // The next question of another kind has its OK strong again.
  Tap("deletePuzzlesBtn");
  EXPECT_FALSE(Exists("puzzle1/Face/DeleteMark"));
  BackKey();
  Seconds(1.0);
  BackKey();
  EXPECT_EQ(LabelText("titleLabel"), "Quit");
  EXPECT_EQ(Common().okPlate_->Image(), "btn_plate_ok");
  EXPECT_EQ(Common().cancelPlate_->Image(), "btn_plate");
}

// A car keeps its colour from one session to the next: the board drawn
// after a car was taken away is the board a reopened puzzle shows.
TEST_F(RoughEdges, APlacedCarHasTheSameColourWhenItsPuzzleIsOpenedAgain) {
  Start();
  Tap("myPuzzlesBtn");
  Seconds(1.0);
  Tap("newPuzzleBtn");
  Seconds(1.0);
  ASSERT_TRUE(Editor().Object().ActiveInHierarchy());
  for (int i = 0; i < 3; ++i) Editor().PlaceFromTray(Type::Vertical, 3);
  Editor().PlaceFromTray(Type::Horizontal, 2);
  ASSERT_EQ(Editor().Edit().Board().lstBlockList_.size(), 5u);
  Editor().Select(Editor().Edit().Board().lstBlockList_[1].id_);
  Editor().Remove();
  Frames(2);
  const auto shown = EditorCars();
  ASSERT_EQ(shown.size(), 4u);
  const std::string code = Editor().Code();
  ASSERT_TRUE(Editor().OpenPuzzle(code, 1));
  Frames(2);
  EXPECT_EQ(EditorCars(), shown);
}

// Behind "New best!" the header already shows the new record.
TEST_F(RoughEdges, TheHeaderShowsTheNewRecordBehindTheResult) {
  Start();
  OpenMap("easyBtn", 1);
  Data::MapModel& map = *Main().PlayedMap();
  const std::string minimum = std::to_string(map.minCompleteCnt_);
  Main().GameEndResult(map.minCompleteCnt_ + 5);
  EXPECT_EQ(LabelText("recordDescLabel"), std::to_string(map.minCompleteCnt_ + 5) + " / " + minimum);
  Tap("retryMenuBtn");
  Main().GameEndResult(map.minCompleteCnt_);
  ASSERT_TRUE(Exists("newBestLabel"));
  EXPECT_EQ(LabelText("recordDescLabel"), minimum + " / " + minimum);
}

// Quit's OK says farewell before the game ends, so that a page, which
// shows a fresh title after, is seen to have quit.
TEST_F(RoughEdges, QuitSaysFarewellThenEnds) {
  Start();
  BackKey();
  Tap("okBtn");
  EXPECT_FALSE(scene->QuitRequested());
  ASSERT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("titleLabel"), "Thanks for playing");
  EXPECT_FALSE(Exists("CommonPopupDialog/Buttons/okBtn"));
  BackKey();  // nothing to answer: the farewell stays
  EXPECT_TRUE(Common().Object().ActiveSelf());
  Seconds(CommonPopupDialog::kFarewellSeconds + 0.2);
  EXPECT_TRUE(scene->LoopEnded() || scene->QuitRequested());
}

}  // namespace
}  // namespace GameTest
