// The day's puzzle over a pool of its own: which entry each day plays, the
// days with none, the map handed to the game with its labels and record,
// the solve kept in the store (stored days the calendar cannot have
// repaired first), and the title's line.
#include "game/daily_puzzle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/text_resource.h"
#include "model/map_model.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using DailyCalendar::Day;
using TestSupport::LogCapture;

// Three days: two maps, then one whose main block is a truck.
constexpr const char* kPool = R"([
{"level": 3, "map": [2020, 2321, 2310, 2240]},
{"level": 3, "map": [2120, 3301, 2330]},
{"level": 2, "map": [3020, 2421]}
])";

// Each test gets a fresh in-memory store and an assets directory of its own, which holds no pool
// until WritePool is called. The store, the assets override and the date override are global
// state, so TearDown resets all three; one left behind would reach the next test.
class DailyPuzzleTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    // Runs after the new store is in place, so that the settings start from this test's store and
    // not from one set earlier.
    LocalPrefs::Init();
    std::filesystem::create_directories(assets / "levels");
    Engine::SetAssetsDirOverride(assets.Path());
  }
  void TearDown() override {
    DailyPuzzle::SetDateOverride(std::nullopt);
    // GoogleTest calls TearDown before it destroys the fixture, so the override is gone before the
    // temporary directory it points to.
    Engine::SetAssetsDirOverride({});
    Engine::SetPrefsStore(nullptr);
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // pool can be read straight after. An existing pool is replaced.
  void WritePool(const std::string& text) { std::ofstream(assets / "levels" / "daily_pool.json") << text; }
  // Turns a map into one number per block, the same form as the "map" arrays in kPool. The list's
  // order is kept, so a comparison also fails when the same blocks come in another order.
  static std::vector<int> Packed(const Data::MapModel& map) {
    std::vector<int> blocks;
    for (const Data::Block& b : map.lstBlockList_) blocks.push_back(Data::PackBlock(b));
    return blocks;
  }

  TestSupport::TempDir assets{"daily_assets"};
  // The pool's entry 0 belongs to this day, so first + n plays entry n.
  const Day first = DailyCalendar::FirstDay();
};

TEST_F(DailyPuzzleTest, EachDayPlaysItsEntryAndADayWithoutOneSaysWhy) {
  WritePool(kPool);
  DailyPuzzle daily;
  struct Case {
    Day day;
    std::optional<std::size_t> index;
    std::vector<int> blocks;
    std::string why;
  };
  // The index counts from 0, and so does the "pool map 2" of the refusal: it is the third entry,
  // whose main block is the truck. That entry fails only on its own day; the two before it still
  // play. The last two cases lie one day outside either end of the three-day pool.
  const std::vector<Case> cases = {
      {first, 0, {2020, 2321, 2310, 2240}, ""},
      {first + 1, 1, {2120, 3301, 2330}, ""},
      {first, 0, {2020, 2321, 2310, 2240}, ""},  // the same day again: the same map
      {first + 2, std::nullopt, {}, "pool map 2: the main block is not a horizontal car"},
      {first - 1, std::nullopt, {}, "the calendar starts on 2026-12-21"},
      {first + 3, std::nullopt, {}, "the pool ended on 2026-12-23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DailyCalendar::IsoDate(c.day));
    std::string why;
    const auto entry = daily.EntryOn(c.day, &why);
    // Has to be an ASSERT: if an entry came back where none is expected, *c.index below would read
    // an empty optional.
    ASSERT_EQ(entry.has_value(), c.index.has_value()) << why;
    if (entry) {
      EXPECT_EQ(entry->index, *c.index);
      EXPECT_EQ(entry->day, c.day);
      EXPECT_EQ(Packed(entry->map), c.blocks);
      EXPECT_EQ(entry->map.minCompleteCnt_, 3);
    } else {
      EXPECT_EQ(why, c.why);
    }
  }
}

TEST_F(DailyPuzzleTest, AMissingOrRefusedPoolLeavesEveryDayWithoutAnEntry) {
  struct Case {
    const char* text;  // none: no file
    std::string why;
    std::size_t linesOnLoad;
  };
  const std::string unread = "the daily pool could not be read";
  // The object without an array around it is valid JSON and still counts as unreadable. An empty
  // array can be read, so it gives a reason of its own and logs nothing on load.
  for (const Case& c : {Case{nullptr, unread, 1}, Case{"not json", unread, 1}, Case{"{\"level\": 3}", unread, 1},
                        Case{"[]", "the daily pool holds no maps", 0}}) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    // Clears away the file of the case before. With no file there, remove just returns false.
    std::filesystem::remove(assets / "levels" / "daily_pool.json");
    if (c.text) WritePool(c.text);
    // A new object for each case, because a pool is loaded once per DailyPuzzle, a failed load
    // included; the second EntryOn below checks that by expecting no further line.
    DailyPuzzle daily;
    LogCapture log;
    std::string why;
    EXPECT_FALSE(daily.EntryOn(first, &why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(log.Lines().size(), c.linesOnLoad) << "one line about a file that cannot be read";
    log.Clear();
    EXPECT_FALSE(daily.EntryOn(first + 1));
    EXPECT_TRUE(log.Lines().empty()) << "read once";
    DailyPuzzle::SetDateOverride(first);
    EXPECT_FALSE(daily.TodaysMap());
    // The log was cleared after the load, so this one line is all that TodaysMap may write: the
    // reason EntryOn gave, behind the day.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Daily: no puzzle for 2026-12-21: " + c.why});
    EXPECT_EQ(daily.TitleLine(), "None today");
  }
}

TEST_F(DailyPuzzleTest, TodaysMapCarriesTheDayAndKeepsItsSolveInTheStore) {
  WritePool(kPool);
  DailyPuzzle daily;
  DailyPuzzle::SetDateOverride(first + 1);
  LogCapture log;
  auto single = daily.TodaysMap();
  ASSERT_TRUE(single);
  EXPECT_TRUE(log.Contains("Daily: 2026-12-22 map 1"));
  EXPECT_EQ(single->levelLabel, "daily");
  EXPECT_EQ(single->mapLabel, "2026-12-22");
  EXPECT_EQ(Packed(single->map), (std::vector<int>{2120, 3301, 2330}));
  EXPECT_EQ(single->map.userRecord_, 0);
  EXPECT_EQ(single->owner, SingleMap::Owner::daily);
  EXPECT_EQ(single->day, first + 1);
  EXPECT_EQ(daily.TitleLine(), "Not played");

  daily.KeepSolve(single->day, 5);
  EXPECT_TRUE(log.Contains("Daily: 2026-12-22 solved in 5 moves; streak 1, 1 days solved"));
  // Days are stored as counts from 1970-01-01, so 20809 is 2026-12-22. recordDays and recordMoves
  // run in parallel: the moves at an index belong to the day at that index.
  EXPECT_EQ(Engine::Prefs().GetText("LocalPrefs/Daily"),
            R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":20809,"recordDays":[20809],"recordMoves":[5]})");
  EXPECT_EQ(daily.TitleLine(), "\u2713 Streak 1");

  // Played again the same day: its record comes along, and only a better
  // one is kept.
  auto again = daily.TodaysMap();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->map.userRecord_, 5);
  daily.KeepSolve(again->day, 4);
  // 4 beats the stored 5 and replaces it, while the count of days solved stays at 1, since a day
  // counts once however often it is solved.
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::Daily>()->RecordOn(first + 1), 4);
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::Daily>()->solvedCnt, 1);

  // The clock back to the day before: the day solved has not come, so it
  // is no last day to trust, and today's solve counts.
  DailyPuzzle::SetDateOverride(first);
  log.Clear();
  // Fetching the map is enough to set off the repair, before any solve. The range in the message
  // is a single day because the first day and today are both 2026-12-21.
  auto before = daily.TodaysMap();
  ASSERT_TRUE(before);
  EXPECT_TRUE(log.Contains("Daily: the stored days did not fit the calendar, repaired: 1 record of days before "
                           "2026-12-21 or after 2026-12-21 left out; the last day counted, 2026-12-22, is after today "
                           "(2026-12-21): no last day to trust; days solved 0, not 1; the streak 0, not 1"))
      << testing::PrintToString(log.Texts());
  EXPECT_EQ(daily.TitleLine(), "Not played");
  log.Clear();
  daily.KeepSolve(before->day, 6);
  EXPECT_TRUE(log.Contains("Daily: 2026-12-21 solved in 6 moves; streak 1, 1 days solved"))
      << testing::PrintToString(log.Texts());
  // This 1 is today's solve alone: the repair took the count from 1 to 0 first.
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::Daily>()->solvedCnt, 1);
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::Daily>()->RecordOn(first), 6);
  EXPECT_EQ(daily.TitleLine(), "\u2713 Streak 1");
}

TEST_F(DailyPuzzleTest, StoredDaysTheCalendarCannotHaveDoNotStopTodaysSolve) {
  WritePool(kPool);  // 2026-12-21 to 2026-12-23
  // A thousand days, 30000 to 30999, with 9 moves each. Every item starts with a comma because the
  // strings are appended after a real first item, and both grow together so that the two stored
  // arrays stay equally long.
  std::string bogusDays, bogusMoves;
  for (int day = 30000; day < 31000; ++day) {
    bogusDays += ',';
    bogusDays += std::to_string(day);
    bogusMoves += ",9";
  }
  const std::string repaired = "Daily: the stored days did not fit the calendar, repaired: ";
  struct Case {
    const char* what;
    std::string stored;
    Day today;
    int moves;
    std::vector<std::string> lines;  // the warning, then what the solve counted
    std::string title;               // after the solve
    int solved, streak, record;      // stored after the solve; record: today's
  };
  // In the first case the stored day 20810 is two days after today (20808), so its record goes and
  // the solve starts again from a streak of 1. In the last one today's own record of 6 survives
  // the repair, so 4 moves only improve it and neither count rises.
  const std::vector<Case> cases = {
      {"solved once with the clock on the pool's last day",
       R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":20810,"recordDays":[20810],"recordMoves":[9]})", first, 5,
       {repaired + "1 record of days before 2026-12-21 or after 2026-12-21 left out; the last day counted, 2026-12-23, "
                   "is after today (2026-12-21): no last day to trust; days solved 0, not 1; the streak 0, not 1",
        "Daily: 2026-12-21 solved in 5 moves; streak 1, 1 days solved"},
       "\u2713 Streak 1", 1, 1, 5},
      {"a day after the pool, after a real one",
       R"({"solvedCnt":2,"streakCnt":2,"lastSolvedDay":21208,"recordDays":[20808,21208],"recordMoves":[7,9]})",
       first + 1, 6,
       {repaired + "1 record of days before 2026-12-21 or after 2026-12-22 left out; the last day counted, 2028-01-25, "
                   "is after the pool's last day (2026-12-23): no last day to trust; the streak 1, not 2",
        "Daily: 2026-12-22 solved in 6 moves; streak 2, 2 days solved"},
       "\u2713 Streak 2", 2, 2, 6},
      {"a thousand days after the pool, and today's record",
       R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":30999,"recordDays":[20809)" + bogusDays +
           R"(],"recordMoves":[6)" + bogusMoves + "]}",
       first + 1, 4,
       {repaired + "1000 records of days before 2026-12-21 or after 2026-12-22 left out; the last day counted, "
                   "2054-11-15, is after the pool's last day (2026-12-23): no last day to trust",
        "Daily: 2026-12-22 solved again in 4 moves, its best"},
       "\u2713 Streak 1", 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
    // Written as raw text under the category's key, since these are states that solving day by day
    // within the calendar would not produce.
    Engine::Prefs().SetText("LocalPrefs/Daily", c.stored);
    DailyPuzzle daily;
    DailyPuzzle::SetDateOverride(c.today);
    LogCapture log;
    // Called without TodaysMap before it, so the repair has to happen on this path too, and its
    // warning has to come before the line about the solve.
    daily.KeepSolve(c.today, c.moves);
    std::vector<std::string> said;
    for (const auto& line : log.Lines()) {
      // rfind with position 0 matches only at the start of the text, so lines from elsewhere are
      // skipped while the order of the daily ones is kept.
      if (line.text.rfind("Daily:", 0) == 0) said.push_back(line.text);
    }
    EXPECT_EQ(said, c.lines);
    log.Clear();
    EXPECT_EQ(daily.TitleLine(), c.title);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.type, Engine::LogType::Log) << "repaired once: " << line.text;
    // The solve has to outlast a second Init on the same store; the values are fetched only after
    // it.
    LocalPrefs::Init();
    auto stored = LocalPrefs::GetCategory<LocalPrefs::Daily>();
    EXPECT_EQ(stored->solvedCnt, c.solved);
    EXPECT_EQ(stored->streakCnt, c.streak);
    EXPECT_EQ(stored->lastSolvedDay, c.today);
    EXPECT_EQ(stored->RecordOn(c.today), c.record);
    for (int day : *stored->recordDays) EXPECT_LE(day, c.today) << "no day left that has not come";
  }
}

// Calls the static TitleLine, which takes the record, the day and whether there is an entry as
// arguments, so no pool, store or date override is set up.
TEST(DailyTitleLine, SaysTheDaysStateAndTheStreak) {
  // 2026-12-25, four days after the first day (20808), so even kToday - 3 is still within the
  // calendar.
  constexpr Day kToday = 20812;
  struct Case {
    const char* what;
    std::vector<Day> solved;  // days solved, in order
    bool hasEntry;
    std::string line;
  };
  // A streak shows while its last day is today or yesterday: 20810 and 20811 give "Streak 2", but
  // 20809 and 20810 leave 20811 missed and give "Not played". Without an entry the line is "None
  // today", even with yesterday solved. With the clock back, 20812 and 20813 still show a streak
  // of 2, because today is one of the solved days.
  const std::vector<Case> cases = {
      {"nothing solved", {}, true, "Not played"},
      {"no entry today", {kToday - 1}, false, "None today"},
      {"solved yesterday", {kToday - 2, kToday - 1}, true, "Streak 2"},
      {"solved today", {kToday - 2, kToday - 1, kToday}, true, "\u2713 Streak 3"},
      {"solved today after a missed day", {kToday - 2, kToday}, true, "\u2713 Streak 1"},
      {"a day missed since", {kToday - 3, kToday - 2}, true, "Not played"},
      {"the clock back to a day not solved", {kToday + 1, kToday + 2}, true, "Not played"},
      {"the clock back to a day solved", {kToday, kToday + 1}, true, "\u2713 Streak 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalPrefs::Daily daily;
    // Each solve is recorded with its own day as today, so the days after kToday are not in the
    // future when they go in. Only TitleLine then looks at them from kToday.
    for (Day day : c.solved) daily.RecordSolve(day, 10, {.first = DailyCalendar::FirstDay(), .today = day});
    EXPECT_EQ(DailyPuzzle::TitleLine(daily, kToday, c.hasEntry), c.line);
  }
}

}  // namespace
