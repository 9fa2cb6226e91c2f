// Progress moved between two stores through the session: what one device
// sends the other joins by the rules of two writers, the same text taken in
// twice changes nothing, and a text refused changes nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/daily_calendar.h"
#include "data/progress_text.h"
#include "data/record_migration.h"
#include "game/daily_puzzle.h"
#include "tests/data/content_files.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_accessible.h"
#include "ui/ui_focus.h"

namespace {

using GameTest::GameFixture;
using Level = GameManager::Level;

const std::string kCode = "BBoCoo..oCDDAAoC.E...F.E.GGF.H...IIH";
const std::string kOtherCode = "ooooBoooooBoAAooBooooooooooooooooooo";

class ProgressMove : public GameFixture {
 protected:
  // A device of its own: a new store, and categories that know nothing of
  // the last one.
  void Start() {
    LocalPrefs::Init();
    GameFixture::Start();
  }
  void SetUp() override {
    day0 = DailyCalendar::FirstDay() + 10;
    DailyPuzzle::SetDateOverride(day0);
  }
  void TearDown() override {
    DailyPuzzle::SetDateOverride(std::nullopt);
    GameFixture::TearDown();
  }
  int Record(Level level, int index) {
    return manager->lstLevelData_[static_cast<std::size_t>(level)].lstMapList_.at(static_cast<std::size_t>(index)).userRecord_;
  }
  int Minimum(Level level, int index) {
    return manager->lstLevelData_[static_cast<std::size_t>(level)].lstMapList_.at(static_cast<std::size_t>(index)).minCompleteCnt_;
  }
  void SolveDaily(DailyCalendar::Day day, int moves) {
    DailyPuzzle::SetDateOverride(day);
    ASSERT_TRUE(manager->PlayDaily());
    ASSERT_TRUE(manager->RecordSolve(Level::single, 0, moves));
  }
  std::shared_ptr<LocalPrefs::Daily> Daily() { return LocalPrefs::GetCategory<LocalPrefs::Daily>(); }
  // Every key that holds progress, as stored.
  std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> out;
    for (const char* key : {"easy", "normal", "hard", "random", "LocalPrefs/GameInfo", "LocalPrefs/Daily",
                            "LocalPrefs/MyPuzzles", "LocalPrefs/RecordContent", "LocalPrefs/PlayStats"}) {
      out[key] = prefs->GetText(key).value_or("<none>");
    }
    return out;
  }
  DailyCalendar::Day day0 = 0;
};

TEST_F(ProgressMove, AnotherDevicesProgressJoinsThisOneAndASecondTakeChangesNothing) {
  // Device A: two easy maps, a hard one, three daily days in a row, a puzzle.
  Start();
  const int m0 = Minimum(Level::easy, 0), m1 = Minimum(Level::easy, 1), h2 = Minimum(Level::hard, 2);
  manager->RecordSolve(Level::easy, 0, m0, /*withHint=*/true);
  manager->RecordSolve(Level::easy, 1, m1 + 3, /*withHint=*/true);
  manager->RecordSolve(Level::hard, 2, h2 + 1);
  for (int d = 0; d < 3; ++d) SolveDaily(day0 + d, 20 + d);
  const GameManager::Stats statsA = manager->ReadStats();
  ASSERT_EQ(manager->OwnPuzzleList().Keep("", kCode, 14).outcome, LocalPrefs::MyPuzzles::KeepOutcome::Kept);
  const std::string fromA = manager->ProgressText();

  // Device B: a better record on easy 1, its own earlier day that joins
  // A's run, the same puzzle and one of its own.
  Start();
  manager->RecordSolve(Level::easy, 1, m1);
  SolveDaily(day0 - 1, 30);
  SolveDaily(day0, 25);
  ASSERT_EQ(manager->OwnPuzzleList().Keep("", kOtherCode, 3).outcome, LocalPrefs::MyPuzzles::KeepOutcome::Kept);
  DailyPuzzle::SetDateOverride(day0 + 2);
  int heard = 0;
  manager->AddChangeListener([&heard] { ++heard; });

  const GameManager::ProgressImport taken = manager->ImportProgress(fromA);
  ASSERT_TRUE(taken.taken) << taken.line;
  EXPECT_EQ(taken.line, "2 maps solved, 2 daily days added, 1 daily record improved, 1 puzzle added.");
  EXPECT_GT(heard, 0);
  // A record never gets worse; the session and the store agree.
  EXPECT_EQ(Record(Level::easy, 0), m0);
  EXPECT_EQ(Record(Level::easy, 1), m1);
  EXPECT_EQ(Record(Level::hard, 2), h2 + 1);
  // A record's hint mark comes with it; B's own better record keeps none.
  EXPECT_TRUE(manager->HintedRecord(Level::easy, 0));
  EXPECT_FALSE(manager->HintedRecord(Level::easy, 1));
  EXPECT_FALSE(manager->HintedRecord(Level::hard, 2));
  const GameManager::Stats statsB = manager->ReadStats();
  EXPECT_EQ(statsB.moves, std::max(statsA.moves, m1 + 30 + 25));
  EXPECT_EQ(statsB.hintSolves, 2);
  const auto easy = LocalPrefs::UserRecord::StoredRecords("easy");
  ASSERT_TRUE(easy);
  EXPECT_EQ((*easy)[0], m0);
  EXPECT_EQ((*easy)[1], m1);
  // A day both solved is one day; the runs join: days -1 .. +2.
  const auto daily = Daily();
  EXPECT_EQ(daily->solvedCnt, 4);
  EXPECT_EQ(daily->streakCnt, 4);
  EXPECT_EQ(daily->lastSolvedDay, day0 + 2);
  EXPECT_EQ(daily->RecordOn(day0), 20);
  EXPECT_EQ(daily->RecordOn(day0 - 1), 30);
  // No puzzle is lost.
  EXPECT_EQ(manager->OwnPuzzleList().List().size(), 2u);

  const std::map<std::string, std::string> before = Stored();
  const GameManager::ProgressImport again = manager->ImportProgress(fromA);
  EXPECT_TRUE(again.taken);
  EXPECT_EQ(again.line, "Nothing new: this device already has all of that progress.");
  EXPECT_EQ(Stored(), before);

  // And back: A takes in B, and ends with all of it too.
  const std::string fromB = manager->ProgressText();
  Start();
  DailyPuzzle::SetDateOverride(day0 + 2);
  ASSERT_TRUE(manager->ImportProgress(fromB).taken);
  EXPECT_EQ(Record(Level::easy, 1), m1);
  EXPECT_EQ(Daily()->solvedCnt, 4);
  EXPECT_EQ(Daily()->streakCnt, 4);
  EXPECT_EQ(manager->OwnPuzzleList().List().size(), 2u);
}

// Damaged, cut, foreign, newer, or of maps this build does not know: one
// line, and not one stored key changes.
TEST_F(ProgressMove, ARefusedTextChangesNothing) {
  Start();
  manager->RecordSolve(Level::easy, 0, Minimum(Level::easy, 0) + 2);
  const std::string text = manager->ProgressText();
  Start();
  manager->RecordSolve(Level::normal, 0, Minimum(Level::normal, 0) + 2);
  GameData::Progress unknown;
  unknown.packs.push_back({.pack = 0, .contentId = "0000000000000000", .records = {5}});
  std::string flipped = text;
  flipped[text.size() / 2] = flipped[text.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"one letter changed", flipped, "This progress text is damaged or cut short; copy it again, whole."},
      {"cut short", text.substr(0, text.size() - 5), "This progress text is damaged or cut short; copy it again, whole."},
      {"foreign", "#p=" + kCode, "This is not a Gridlock progress text."},
      {"of unknown maps", GameData::ProgressText(unknown),
       "This progress has maps this version of Gridlock doesn't know; update the game to take it in."},
  };
  const std::map<std::string, std::string> before = Stored();
  const int normal = Record(Level::normal, 0);
  for (const Case& c : cases) {
    const GameManager::ProgressImport taken = manager->ImportProgress(c.text);
    EXPECT_FALSE(taken.taken) << c.what;
    EXPECT_EQ(taken.line, c.line) << c.what;
    EXPECT_EQ(Stored(), before) << c.what;
    EXPECT_EQ(Record(Level::easy, 0), 0) << c.what;
    EXPECT_EQ(Record(Level::normal, 0), normal) << c.what;
  }
}

// A store that keeps nothing (a read-only data folder) takes nothing in:
// the line says why, rather than what it could not keep.
TEST_F(ProgressMove, AStoreThatKeepsNothingTakesNothingIn) {
  Start();
  manager->RecordSolve(Level::easy, 0, Minimum(Level::easy, 0));
  const std::string text = manager->ProgressText();
  Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>("the data folder is read-only"));
  prefs = nullptr;
  const GameManager::ProgressImport taken = manager->ImportProgress(text);
  EXPECT_FALSE(taken.taken);
  EXPECT_EQ(taken.line, "Progress can't be saved here (the data folder is read-only); nothing was taken in.");
}

// A record of a puzzle no pack holds now (another build's) waits aside;
// a record below its map's minimum cannot be real and is not taken.
TEST_F(ProgressMove, RecordsLandByPuzzle) {
  Start();
  GameData::Progress progress;
  progress.aside = {{0x0000123456789abcULL, 11}};
  GameData::ProgressPack easy{.pack = 0, .contentId = "", .records = {}};
  const std::string text0 = manager->ProgressText();
  const auto read = GameData::ReadProgressText(text0);
  ASSERT_TRUE(read.progress);
  easy = read.progress->packs.at(0);
  easy.records.assign(easy.records.size(), 0);
  easy.records[0] = Minimum(Level::easy, 0) - 1;  // below the minimum
  easy.records[3] = Minimum(Level::easy, 3) + 4;
  progress.packs.push_back(easy);
  const GameManager::ProgressImport taken = manager->ImportProgress(GameData::ProgressText(progress));
  ASSERT_TRUE(taken.taken) << taken.line;
  EXPECT_EQ(taken.line, "1 map solved, 1 record kept for maps to come.");
  EXPECT_EQ(Record(Level::easy, 0), 0);
  EXPECT_EQ(Record(Level::easy, 3), Minimum(Level::easy, 3) + 4);
  EXPECT_EQ(GameData::RecordsSetAside().at(0x0000123456789abcULL), 11);
}

// A text from a build whose packs held other maps (0996145's): each record
// lands on the slot that holds its puzzle now, in whichever pack, and one
// whose puzzle is shipped no more waits aside.
TEST_F(ProgressMove, ATextOfAnEarlierBuildsMapsPutsEachRecordOnItsPuzzle) {
  Start();
  const GameData::HistoryEntry old = TestSupport::FolderEntry(TestSupport::OldLevelFolder(), "0996145", true);
  const GameData::HistoryEntry now = TestSupport::FolderEntry(TestSupport::ShippedLevelFolder(), "today", false);
  struct Place {
    std::size_t pack = 0, slot = 0;
  };
  const auto placeNow = [&now](GameData::PuzzleKey puzzle) -> std::optional<Place> {
    for (std::size_t p = 0; p < GameData::kPackCount; ++p) {
      for (std::size_t i = 0; i < now.packs[p].slots.size(); ++i) {
        if (puzzle != 0 && now.packs[p].slots[i].puzzle == puzzle) return Place{.pack = p, .slot = i};
      }
    }
    return std::nullopt;
  };
  // Two old easy maps that moved (one to another pack where there is one),
  // and an old random map that is shipped no more.
  std::vector<std::pair<std::size_t, Place>> moved;
  for (const bool otherPack : {true, false}) {
    for (std::size_t i = 0; i < old.packs[0].slots.size() && moved.size() < (otherPack ? 1u : 2u); ++i) {
      const auto place = placeNow(old.packs[0].slots[i].puzzle);
      if (!place || (place->pack == 0 && place->slot == i) || (place->pack != 0) != otherPack) continue;
      if (!moved.empty() && moved[0].first == i) continue;
      moved.emplace_back(i, *place);
    }
  }
  ASSERT_EQ(moved.size(), 2u);
  std::optional<std::size_t> gone;
  for (std::size_t i = 0; i < old.packs[3].slots.size() && !gone; ++i) {
    if (old.packs[3].slots[i].puzzle != 0 && !placeNow(old.packs[3].slots[i].puzzle)) gone = i;
  }
  ASSERT_TRUE(gone);

  GameData::Progress progress;
  GameData::ProgressPack easy{.pack = 0, .contentId = old.packs[0].id, .records = {}};
  easy.records.assign(old.packs[0].slots.size(), 0);
  for (const auto& [i, place] : moved) easy.records[i] = old.packs[0].slots[i].minimum + 2;
  GameData::ProgressPack random{.pack = 3, .contentId = old.packs[3].id, .records = {}};
  random.records.assign(old.packs[3].slots.size(), 0);
  random.records[*gone] = old.packs[3].slots[*gone].minimum + 1;
  progress.packs = {easy, random};
  const GameManager::ProgressImport taken = manager->ImportProgress(GameData::ProgressText(progress));
  ASSERT_TRUE(taken.taken) << taken.line;
  EXPECT_EQ(taken.line, "2 maps solved, 1 record kept for maps to come.");
  for (const auto& [i, place] : moved) {
    SCOPED_TRACE("old easy " + std::to_string(i));
    EXPECT_EQ(Record(static_cast<Level>(place.pack), static_cast<int>(place.slot)), old.packs[0].slots[i].minimum + 2);
    const auto stored = LocalPrefs::UserRecord::StoredRecords(GameData::kPackNames[place.pack]);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(place.slot), old.packs[0].slots[i].minimum + 2);
    // The slot it had then holds another puzzle now, and no record.
    if (placeNow(old.packs[0].slots[i].puzzle)->pack != 0 || i != place.slot) {
      EXPECT_EQ(Record(Level::easy, static_cast<int>(i)), 0);
    }
  }
  EXPECT_EQ(GameData::RecordsSetAside().at(old.packs[3].slots[*gone].puzzle), old.packs[3].slots[*gone].minimum + 1);
}

// The card from the options, by touch; a screen reader finds each of its
// controls and none behind it; Tab reaches every one; Return presses the
// focused one; back closes the card and leaves the options open.
TEST_F(ProgressMove, TheCardIsReachedByTouchKeysAndAReaderAndBackClosesIt) {
  Start();
  Tap("optionBtn");
  Seconds(0.6);
  Tap("moveProgressBtn");
  Seconds(0.6);
  ASSERT_TRUE(Find("MoveProgressPopup")->ActiveInHierarchy());
  const std::vector<std::string> controls = {"Copy a link", "Save to a file", "Progress link", "Paste", "Take in", "Close"};
  std::vector<std::string> read;
  for (const UI::AccessNode& node : UI::TakeAccessFrame(*scene).nodes) read.push_back(node.name);
  std::vector<std::string> sorted = read, wanted = controls;
  std::sort(sorted.begin(), sorted.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(sorted, wanted);

  UI::UIFocus* focus = Find("Focus")->GetComponent<UI::UIFocus>();
  ASSERT_NE(focus, nullptr);
  std::set<std::string> reached;
  for (int i = 0; i < 12; ++i) {
    scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Tab));
    Frames();
    if (const UI::UIFocusable* f = focus->Focused()) reached.insert(UI::SpokenName(*f));
  }
  EXPECT_EQ(reached, std::set<std::string>(controls.begin(), controls.end()));
  // Return on Take in with an empty field says what to do; the card stays.
  for (int i = 0; i < 12 && !(focus->Focused() && UI::SpokenName(*focus->Focused()) == "Take in"); ++i) {
    scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Tab));
    Frames();
  }
  scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Return));
  Frames(2);
  EXPECT_EQ(LabelText("MoveProgressPopup/noteLabel"), "There is no progress text to take in.");
  // A link that reads is asked about with the focus on Join: Return joins.
  flow->OpenProgress(GameData::ProgressText({}));
  Frames(2);
  ASSERT_NE(focus->Focused(), nullptr);
  EXPECT_EQ(UI::SpokenName(*focus->Focused()), "Join");
  scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Return));
  Frames(2);
  EXPECT_EQ(LabelText("MoveProgressPopup/noteLabel"), "Nothing new: this device already has all of that progress.");
  BackKey();
  Seconds(0.3);
  EXPECT_FALSE(Exists("MoveProgressPopup"));
  EXPECT_TRUE(Exists("OptionPopupDialog"));
}

}  // namespace
