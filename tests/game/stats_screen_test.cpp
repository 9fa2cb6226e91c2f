// The statistics screen: the figures it shows for a given store, the hint
// marks a run of solves leaves (and the level list's bulb), and the ways
// in and out: touch, keys, the back key and the screen reader.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/content_history.h"
#include "data/daily_calendar.h"
#include "model/branch_and_bound.h"
#include "screens/stats_view.h"
#include "tests/game/game_fixture.h"
#include "tests/support/shipped_levels.h"
#include "ui/ui_accessible.h"
#include "ui/ui_focus.h"
#include "ui/ui_sprite.h"

namespace GameTest {
namespace {

using Level = GameManager::Level;
using Day = DailyCalendar::Day;

const Day kToday = DailyCalendar::DayOf(std::chrono::year{2027} / std::chrono::March / std::chrono::day{10});

// The easy pack's minimum of map `index`, from the shipped file.
int EasyMinimum(std::size_t index) {
  static const std::vector<GameData::LevelFileMap> maps = TestSupport::LoadShippedLevel("easy_level");
  return maps.at(index).level;
}
std::string EasyPuzzle(std::size_t index) {
  static const std::vector<GameData::LevelFileMap> maps = TestSupport::LoadShippedLevel("easy_level");
  return GameData::PuzzleKeyText(GameData::ContentOf(maps).slots.at(index).puzzle);
}

class StatsScreen : public GameFixture {
 protected:
  void SetUp() override { DailyPuzzle::SetDateOverride(kToday); }
  ~StatsScreen() override { DailyPuzzle::SetDateOverride(std::nullopt); }
  // The keys of `store` written as another writer would, then taken in.
  void Seed(const std::vector<std::pair<std::string, std::string>>& store) {
    for (const auto& [key, value] : store) prefs->SetText(key, value);
    manager->TakeStoredChanges();
  }
  void Key(Engine::Key key) {
    scene->Input().Inject(Engine::InputEvent::KeyDown(key));
    Frames();
  }
  void OpenStats() {
    Tap("statsBtn");
    Seconds(0.8);
  }
  std::string Value(const std::string& tile) { return LabelText(tile + "/Value"); }
  TestSupport::TempDir assets{"stats_assets"};
  const UI::UISprite* Sprite(const std::string& tail) {
    SceneObject* o = Find(tail);
    return o ? o->GetComponent<UI::UISprite>() : nullptr;
  }
};

// The figures shown for a store: every label the screen fills, from the
// stored records, counters, daily days and puzzles.
TEST_F(StatsScreen, ShowsTheFiguresOfTheStore) {
  const std::string perfect0 = std::to_string(EasyMinimum(0));
  const std::string over1 = std::to_string(EasyMinimum(1) + 1);
  // Far above its minimum: one star.
  const std::string far2 = std::to_string(EasyMinimum(2) + 20);
  struct Case {
    const char* history;
    std::vector<std::pair<std::string, std::string>> store;
    std::vector<std::pair<std::string, std::string>> shown;  // label path tail, text
  };
  const std::string dailyDays = std::to_string(kToday - 10) + "," + std::to_string(kToday - 2) + "," +
                                std::to_string(kToday - 1) + "," + std::to_string(kToday);
  const std::vector<Case> cases = {
      {"nothing played",
       {},
       {{"statsPlayed/Value", "0"},
        {"statsMoves/Value", "0"},
        {"statsHintSolves/Value", "0"},
        {"statsEasy/Name", "Easy"},
        {"statsEasy/Solved", "0 / 500"},
        {"statsEasy/Detail", "0 stars \u00b7 0 perfect"},
        {"statsRandom/Solved", "0 / 1,000"},
        {"dailyStreakLabel", "0"},
        {"dailyBestStreakLabel", "0"},
        {"dailyDaysLabel", "0"},
        // A Wednesday: four whole weeks and this one's three days.
        {"dailyCalendarNote", "0 of the last 31 days solved"},
        {"puzzlesMadeLabel", "0"},
        {"puzzlesSolvedLabel", "0"}}},
      {"a played history",
       {{"easy", "[" + perfect0 + "," + over1 + "," + far2 + "]"},
        {"hard", "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,90]"},
        {"LocalPrefs/GameInfo",
         R"({"bestScore":0,"hintCnt":5,"bFirstInit":false,"lastLoginDate":1,"bRating":true,"playCnt":1234567})"},
        {"LocalPrefs/PlayStats",
         R"({"moveCnt":12345,"hintSolveCnt":2,"bestDailyStreak":5,"hintedRecords":[")" + EasyPuzzle(1) + R"("]})"},
        {"LocalPrefs/Daily", R"({"solvedCnt":9,"streakCnt":3,"lastSolvedDay":)" + std::to_string(kToday) +
                                 R"(,"recordDays":[)" + dailyDays + R"(],"recordMoves":[9,8,7,6]})"},
        {"LocalPrefs/MyPuzzles",
         R"({"puzzles":[{"code":"ooooooooooooAAoooooooooooooooooooooo","minimum":1,"record":1},)"
         R"({"code":"ooBoooooBoooAABooooooooooooooooooooo","minimum":2,"record":0}]})"}},
       {{"statsPlayed/Value", "1,234,567"},
        {"statsMoves/Value", "12,345"},
        {"statsHintSolves/Value", "2"},
        {"statsEasy/Solved", "3 / 500"},
        {"statsEasy/Detail", "6 stars \u00b7 1 perfect \u00b7 1 with a hint"},
        {"statsNormal/Solved", "0 / 500"},
        {"statsHard/Solved", "1 / 500"},
        {"dailyStreakLabel", "3"},
        {"dailyBestStreakLabel", "5"},
        {"dailyDaysLabel", "9"},
        {"dailyCalendarNote", "4 of the last 31 days solved"},
        {"puzzlesMadeLabel", "2"},
        {"puzzlesSolvedLabel", "1"}}},
      // A store from before the best streak was kept: the longest run of
      // its kept days stands in.
      {"a best run before the key",
       {{"LocalPrefs/Daily", R"({"solvedCnt":5,"streakCnt":1,"lastSolvedDay":)" + std::to_string(kToday - 1) +
                                 R"(,"recordDays":[)" + std::to_string(kToday - 9) + "," + std::to_string(kToday - 8) +
                                 "," + std::to_string(kToday - 7) + "," + std::to_string(kToday - 6) + "," +
                                 std::to_string(kToday - 1) + R"(],"recordMoves":[9,9,9,9,9]})"}},
       {{"dailyStreakLabel", "1"}, {"dailyBestStreakLabel", "4"}, {"dailyDaysLabel", "5"},
        {"dailyCalendarNote", "5 of the last 31 days solved"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    LocalPrefs::Init();
    Start();
    Seed(c.store);
    OpenStats();
    ASSERT_EQ(manager->gameState_, GameManager::GameState::Stats);
    for (const auto& [tail, text] : c.shown) EXPECT_EQ(LabelText(tail), text) << tail;
    TearDown();
  }
}

TEST_F(StatsScreen, TheBarsAndTheCalendarDrawTheFigures) {
  Start();
  // Half of easy solved; hard untouched.
  std::string easy = "[";
  for (int i = 0; i < 250; ++i) easy += std::to_string(EasyMinimum(static_cast<std::size_t>(i))) + ",";
  easy.back() = ']';
  Seed({{"easy", easy},
        {"LocalPrefs/Daily", R"({"solvedCnt":2,"streakCnt":1,"lastSolvedDay":)" + std::to_string(kToday - 1) +
                                 R"(,"recordDays":[)" + std::to_string(kToday - 30) + "," + std::to_string(kToday - 1) +
                                 R"(],"recordMoves":[9,9]})"}});
  OpenStats();
  const StatsView& view = *flow->ScreenOf<StatsView>(GameManager::GameState::Stats).Get();
  const UI::UISprite* easyFill = Sprite("statsEasy/Fill");
  ASSERT_NE(easyFill, nullptr);
  EXPECT_EQ(easyFill->Width(), view.barWidth_ / 2);
  EXPECT_FALSE(Exists("statsHard/Fill")) << "no bar for a pack not started";
  // The last row is this week: Monday to today (a Wednesday) shown, the
  // rest of it not.
  const int todayCell = (StatsView::kWeeks - 1) * 7 + 2;
  EXPECT_TRUE(Exists("dailyCalendar/day" + std::to_string(todayCell) + "/TodayRing"));
  EXPECT_FALSE(Exists("dailyCalendar/day" + std::to_string(todayCell + 1)));
  EXPECT_EQ(LabelText("dailyCalendar/day" + std::to_string(todayCell) + "/Date"), "10");
  const UI::UIColor solved = Sprite("dailyCalendar/day" + std::to_string(todayCell - 1) + "/Plate")->Color();
  const UI::UIColor open = Sprite("dailyCalendar/day" + std::to_string(todayCell - 2) + "/Plate")->Color();
  const UI::UIColor firstSolved = Sprite("dailyCalendar/day" + std::to_string(todayCell - 30) + "/Plate")->Color();
  EXPECT_NE(solved.r, open.r);
  EXPECT_EQ(firstSolved.r, solved.r) << "thirty days back is in the grid";
  EXPECT_FALSE(Exists("dailyCalendar/day" + std::to_string(todayCell - 2) + "/TodayRing"));
}

// A record carries the mark of the solve that made it; the counters count
// every solve.
TEST_F(StatsScreen, ARecordKeepsTheHintMarkOfTheSolveThatMadeIt) {
  struct Solve {
    int over;  // moves above the minimum
    bool hint;
  };
  struct Case {
    const char* run;
    std::vector<Solve> solves;
    bool marked;
  };
  const std::vector<Case> cases = {
      {"a first solve with a hint", {{2, true}}, true},
      {"then a worse one without", {{2, true}, {3, false}}, true},
      {"then an equal one without", {{2, true}, {2, false}}, false},
      {"then a better one without", {{2, true}, {0, false}}, false},
      {"a better one with a hint", {{2, false}, {1, true}}, true},
      {"an equal one with a hint", {{2, false}, {2, true}}, false},
      {"a worse one with a hint", {{0, false}, {1, true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    LocalPrefs::Init();
    Start();
    int moves = 0, hinted = 0;
    for (const Solve& s : c.solves) {
      const int count = EasyMinimum(0) + s.over;
      ASSERT_TRUE(manager->RecordSolve(Level::easy, 0, count, s.hint));
      moves += count;
      hinted += s.hint ? 1 : 0;
    }
    EXPECT_EQ(manager->HintedRecord(Level::easy, 0), c.marked);
    EXPECT_FALSE(manager->HintedRecord(Level::easy, 1)) << "no other map is marked";
    const GameManager::Stats stats = manager->ReadStats();
    EXPECT_EQ(stats.moves, moves);
    EXPECT_EQ(stats.hintSolves, hinted);
    EXPECT_EQ(stats.packs.at(0).hinted, c.marked ? 1 : 0);
    // The list shows the mark as a bulb on the map's tile.
    Tap("easyBtn");
    Seconds(0.8);
    EXPECT_EQ(Exists("map1/Face/HintMark"), c.marked);
    EXPECT_FALSE(Exists("map2/Face/HintMark"));
    TearDown();
  }
}

// A mark names its puzzle, not its slot: easy's first maps in another
// order carry the mark where that puzzle stands now.
TEST_F(StatsScreen, AHintMarkStaysWithItsPuzzleWhereverItsSlotIs) {
  const std::vector<GameData::LevelFileMap> shipped = TestSupport::LoadShippedLevel("easy_level");
  std::filesystem::copy(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets", assets.Path(),
                        std::filesystem::copy_options::recursive);
  // Maps 3, 1 and 2 of the shipped pack, in that order.
  std::string file = "[";
  for (const std::size_t i : {2u, 0u, 1u}) {
    if (file.size() > 1) file += ',';
    file += R"({"level": )";
    file += std::to_string(shipped[i].level);
    file += R"(, "map": [)";
    for (std::size_t b = 0; b < shipped[i].map.size(); ++b) {
      if (b > 0) file += ',';
      file += std::to_string(shipped[i].map[b]);
    }
    file += "]}";
  }
  std::ofstream(assets / "levels" / "easy_level.json") << file + "]";
  Start(assets.Path());
  Seed({{"easy", "[5,5,5]"},
        {"LocalPrefs/PlayStats", R"({"hintedRecords":[")" + EasyPuzzle(1) + R"("]})"}});
  EXPECT_FALSE(manager->HintedRecord(Level::easy, 1)) << "shipped map 2's slot holds map 1 here";
  EXPECT_TRUE(manager->HintedRecord(Level::easy, 2)) << "shipped map 2 stands third";
  EXPECT_EQ(manager->ReadStats().packs.at(0).hinted, 1);
}

// A hint played on the board reaches the record through the game screen;
// a restart is a new attempt, with no hint in it yet.
TEST_F(StatsScreen, AMapSolvedAfterAHintIsMarkedAndOneWithoutIsNot) {
  struct Case {
    const char* attempt;
    bool hint;
    bool restart;  // after the hint, before the solve
    bool marked;
  };
  for (const Case& c : {Case{"with a hint", true, false, true}, Case{"without", false, false, false},
                        Case{"a hint, then a restart", true, true, false}}) {
    SCOPED_TRACE(c.attempt);
    LocalPrefs::Init();
    Start();
    OpenMap("easyBtn", 0);
    if (c.hint) {
      Tap("btnHint");
      // The hint may open an interstitial first: the playback waits for it.
      for (int i = 0; i < 40 && Exists("closeBtn"); ++i) {
        Tap("closeBtn");
        Seconds(0.2);
      }
      Seconds(1.0 + BoardController::kHintMoveSeconds * 4);
      EXPECT_TRUE(Play().hintUsed_);
    }
    if (c.restart) {
      Tap("btnRetry");
      Seconds(0.5);
      EXPECT_FALSE(Play().hintUsed_);
    }
    // The solver's way, then the main car out (a hint has left only the
    // last slide).
    Data::BranchAndBound search;
    ASSERT_TRUE(search.FindPath(*Play().mapModel_));
    for (const Data::Path& p : search.result_->bestPathList_) DragBlock(p.blockId_, static_cast<float>(p.moveVal_));
    DragBlock(0, static_cast<float>(MapPlay::kExitColumn - Play().FindBlock(0)->x()));
    Seconds(2.0);
    ASSERT_NE(manager->GetMapModel(Level::easy, 0)->userRecord_, 0) << "solved";
    EXPECT_EQ(manager->HintedRecord(Level::easy, 0), c.marked);
    EXPECT_EQ(manager->ReadStats().hintSolves, c.marked ? 1 : 0);
    TearDown();
  }
}

TEST_F(StatsScreen, IsReachedAndLeftByTouchKeysAndTheBackKey) {
  Start();
  // Touch: the title's button, the screen's back button.
  OpenStats();
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Stats);
  EXPECT_TRUE(Exists("StatsView/statsTitle"));
  Tap("statsBackBtn");
  Seconds(0.8);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_FALSE(Exists("StatsView"));

  // Keys: Tab reaches the button, Return opens the screen, Tab reaches its
  // back button and Return leaves it.
  UI::UIFocus* focus = UI::UIFocus::Of(*scene);
  ASSERT_NE(focus, nullptr);
  auto tabTo = [&](const std::string& name) {
    for (int i = 0; i < 30; ++i) {
      const UI::UIFocusable* f = focus->Focused();
      if (f && f->Object().Name() == name) return true;
      Key(Engine::Key::Tab);
    }
    return false;
  };
  ASSERT_TRUE(tabTo("statsBtn"));
  // The arrows walk the title's bottom row through it.
  Key(Engine::Key::Left);
  EXPECT_EQ(focus->Focused()->Object().Name(), "optionBtn");
  Key(Engine::Key::Right);
  ASSERT_EQ(focus->Focused()->Object().Name(), "statsBtn");
  Key(Engine::Key::Return);
  Seconds(0.8);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Stats);
  // The screen reader hears the figures and finds the back button.
  const UI::AccessFrame frame = UI::TakeAccessFrame(*scene);
  bool backNode = false;
  for (const UI::AccessNode& node : frame.nodes) backNode = backNode || node.name == "Back";
  EXPECT_TRUE(backNode);
  std::string spoken;
  for (const std::string& line : frame.spoken) spoken += line + "\n";
  EXPECT_NE(spoken.find("maps played"), std::string::npos) << spoken;
  EXPECT_NE(spoken.find("current streak"), std::string::npos) << spoken;
  ASSERT_TRUE(tabTo("statsBackBtn"));
  Key(Engine::Key::Return);
  Seconds(0.8);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);

  // The back key (Escape) leaves it too.
  OpenStats();
  ASSERT_EQ(manager->gameState_, GameManager::GameState::Stats);
  BackKey();
  Seconds(0.8);
  EXPECT_EQ(manager->gameState_, GameManager::GameState::Title);
  EXPECT_TRUE(Exists("TitleView"));
}

}  // namespace
}  // namespace GameTest
