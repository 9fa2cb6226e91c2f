// The store's daily category: what a solve counts (the streak going on,
// broken by a missed day, a day solved twice, the clock going back), the
// streak shown on a later day, the stored form, its bound, stored days the
// calendar cannot have (repaired), a stored text read without rewriting it,
// and two writers of one store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"

namespace {

using Daily = LocalPrefs::Daily;
using Solve = Daily::Solve;

constexpr const char* kDailyKey = "LocalPrefs/Daily";
constexpr int kDay = 20812;  // 2026-12-25
constexpr int kFirst = 20808;  // 2026-12-21, the calendar's first day

// The calendar on `today`, with no pool's end in sight.
Daily::Calendar On(int today) { return {.first = kFirst, .today = today}; }
// Late enough for every day these tests solve.
const Daily::Calendar kLater = On(kDay + 1000);

// Gives each test a new, empty store in memory, so no test sees days solved in another.
class DailyPrefsTest : public testing::Test {
 protected:
  // The store goes in before Init, the same order the two-writer test keeps when it starts each of
  // its cases afresh.
  void SetUp() override {
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
  }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
};

TEST_F(DailyPrefsTest, EachSolveCountsAsTheStreakRulesSay) {
  struct Step {
    const char* what;
    int day, today;
    int moves;
    Solve outcome;
    int solved, streak, last, record;  // after the step; record: RecordOn(day)
  };
  const std::vector<Step> steps = {
      {"the first day", kDay, kDay, 14, Solve::Counted, 1, 1, kDay, 14},
      {"the day after", kDay + 1, kDay + 1, 20, Solve::Counted, 2, 2, kDay + 1, 20},
      {"the next day", kDay + 2, kDay + 2, 9, Solve::Counted, 3, 3, kDay + 2, 9},
      {"the same day again, in more moves", kDay + 2, kDay + 2, 12, Solve::Kept, 3, 3, kDay + 2, 9},
      {"the same day again, in fewer", kDay + 2, kDay + 2, 8, Solve::Improved, 3, 3, kDay + 2, 8},
      {"a day skipped", kDay + 4, kDay + 4, 11, Solve::Counted, 4, 1, kDay + 4, 11},
      // A map taken before midnight and solved after it, or another writer
      // ahead: a day before the last counted.
      {"the skipped day's map, solved late", kDay + 3, kDay + 4, 10, Solve::NotCounted, 4, 1, kDay + 4, 0},
      {"a solved day's map solved late, better", kDay + 1, kDay + 4, 15, Solve::Improved, 4, 1, kDay + 4, 15},
      {"a solved day's map solved late, worse", kDay, kDay + 4, 30, Solve::Kept, 4, 1, kDay + 4, 14},
      {"on again after the last", kDay + 5, kDay + 5, 7, Solve::Counted, 5, 2, kDay + 5, 7},
      {"no move count", kDay + 6, kDay + 6, 0, Solve::NotCounted, 5, 2, kDay + 5, 0},
      {"a day still to come", kDay + 7, kDay + 6, 9, Solve::NotCounted, 5, 2, kDay + 5, 0},
      {"a day before the calendar", kFirst - 1, kDay + 6, 9, Solve::NotCounted, 5, 2, kDay + 5, 0},
      {"a week later", kDay + 12, kDay + 12, 25, Solve::Counted, 6, 1, kDay + 12, 25},
      // The clock back a day: the last day counted has not come, so it is
      // no last day to trust. Today counts; the streak is the run of days
      // kept up to today (kDay + 4 and kDay + 5, then today apart).
      {"the clock back a day", kDay + 11, kDay + 11, 6, Solve::Counted, 6, 1, kDay + 11, 6},
      {"the clock right again", kDay + 12, kDay + 12, 5, Solve::Counted, 7, 2, kDay + 12, 5},
      {"the clock back to the day after a run", kDay + 6, kDay + 6, 8, Solve::Counted, 6, 3, kDay + 6, 8},
  };
  Daily daily;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(daily.RecordSolve(step.day, step.moves, On(step.today)), step.outcome);
    EXPECT_EQ(daily.solvedCnt, step.solved);
    EXPECT_EQ(daily.streakCnt, step.streak);
    EXPECT_EQ(daily.lastSolvedDay, step.last);
    EXPECT_EQ(daily.RecordOn(step.day), step.record);
  }
}

// Stored values no calendar can have: each comes back within it, said in
// one line, and repairing again changes nothing.
TEST_F(DailyPrefsTest, StoredDaysOutsideTheCalendarAreRepairedInOneLine) {
  // Today is kDay + 10; the pool ends on kDay + 20.
  const Daily::Calendar calendar{.first = kFirst, .today = kDay + 10, .last = kDay + 20};
  struct Case {
    const char* what;
    int solved, streak, last;
    std::vector<std::pair<int, int>> records;  // day, moves, as stored
    int solvedAfter, streakAfter, lastAfter;
    std::vector<int> daysAfter;
    std::string words;  // empty: nothing to repair
  };
  const std::vector<Case> cases = {
      {"all within", 3, 2, kDay + 9, {{kDay + 5, 9}, {kDay + 8, 9}, {kDay + 9, 9}}, 3, 2, kDay + 9,
       {kDay + 5, kDay + 8, kDay + 9}, ""},
      // The one solve was made with the clock on the pool's last day.
      {"the last day solved still to come", 1, 1, kDay + 20, {{kDay + 20, 12}}, 0, 0, 0, {},
       "1 record of days before 2026-12-21 or after 2027-01-04 left out; the last day counted, 2027-01-14, is after "
       "today (2027-01-04): no last day to trust; days solved 0, not 1; the streak 0, not 1"},
      {"a run of real days, then a day ahead", 4, 1, kDay + 15, {{kDay + 8, 9}, {kDay + 9, 9}, {kDay + 10, 9}, {kDay + 15, 9}},
       3, 3, kDay + 10, {kDay + 8, kDay + 9, kDay + 10},
       "1 record of days before 2026-12-21 or after 2027-01-04 left out; the last day counted, 2027-01-09, is after "
       "today (2027-01-04): no last day to trust; days solved 3, not 4; the streak 3, not 1"},
      {"the last day after the pool", 2, 1, kDay + 400, {{kDay + 9, 9}}, 2, 1, kDay + 9, {kDay + 9},
       "the last day counted, 2028-01-29, is after the pool's last day (2027-01-14): no last day to trust"},
      {"the last day before the calendar", 2, 2, kFirst - 3, {}, 2, 0, 0, {},
       "the last day counted, 2026-12-18, is before the calendar's first day (2026-12-21): no last day to trust; the "
       "streak 0, not 2"},
      {"a day number that is no date", 1, 1, 2'000'000'000, {}, 1, 0, 0, {},
       "the last day counted, day 2000000000, is after the pool's last day (2027-01-14): no last day to trust; the "
       "streak 0, not 1"},
      {"a streak longer than the days solved", 2, 9, kDay + 9, {{kDay + 8, 9}, {kDay + 9, 9}}, 2, 2, kDay + 9,
       {kDay + 8, kDay + 9}, "the streak 2, not 9"},
      {"a streak from before the calendar", 40, 30, kDay + 9, {{kDay + 9, 9}}, 15, 14, kDay + 9, {kDay + 9},
       "days solved 15, not 40; the streak 14, not 30"},
      {"fewer days solved than records", 1, 1, kDay + 9, {{kDay + 8, 9}, {kDay + 9, 9}}, 2, 1, kDay + 9,
       {kDay + 8, kDay + 9}, "days solved 2, not 1"},
      {"a day solved after the last counted", 3, 1, kDay + 5, {{kDay + 5, 9}, {kDay + 8, 9}, {kDay + 9, 9}}, 3, 2,
       kDay + 9, {kDay + 5, kDay + 8, kDay + 9},
       "the last day counted, 2026-12-30, is before a day solved (2027-01-03); the streak 2, not 1"},
      {"no last day, a day solved", 1, 0, 0, {{kDay + 9, 9}}, 1, 1, kDay + 9, {kDay + 9},
       "no last day counted, though 2027-01-03 was solved; the streak 1, not 0"},
      {"negative counts", -5, -2, kDay + 9, {{kDay + 9, 9}}, 1, 0, kDay + 9, {kDay + 9},
       "days solved 1, not -5; the streak 0, not -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Daily daily;
    daily.solvedCnt = c.solved;
    daily.streakCnt = c.streak;
    daily.lastSolvedDay = c.last;
    daily.recordDays->clear();
    for (auto [day, moves] : c.records) {
      daily.recordDays->push_back(day);
      daily.recordMoves->push_back(moves);
    }
    EXPECT_EQ(daily.Repair(calendar), c.words);
    EXPECT_EQ(daily.solvedCnt, c.solvedAfter);
    EXPECT_EQ(daily.streakCnt, c.streakAfter);
    EXPECT_EQ(daily.lastSolvedDay, c.lastAfter);
    EXPECT_EQ(*daily.recordDays, std::vector<std::int32_t>(c.daysAfter.begin(), c.daysAfter.end()));
    EXPECT_EQ(daily.Repair(calendar), "") << "repaired once";
  }
}

// Bogus days newer than today would push today's record out of the newest
// ones kept; they go first, and a later writer's merge does not bring them
// back.
TEST_F(DailyPrefsTest, BogusDaysNeitherPushOutTodaysRecordNorComeBackWithAMerge) {
  const int today = kDay + 10;
  std::string days = "[", moves = "[7";
  days += std::to_string(today);
  for (int i = 1; i <= 1000; ++i) {
    days += ',';
    days += std::to_string(kDay + 5000 + i);
    moves += ",9";
  }
  std::string text = R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":)";
  text += std::to_string(kDay + 6000);
  text += R"(,"recordDays":)" + days + R"(],"recordMoves":)" + moves + "]}";
  Engine::Prefs().SetText(kDailyKey, text);
  auto daily = LocalPrefs::GetCategory<Daily>();
  EXPECT_EQ(daily->Repair(On(today)),
            "1000 records of days before 2026-12-21 or after 2027-01-04 left out; the last day counted, 2043-05-30, "
            "is after today (2027-01-04): no last day to trust");
  daily->Save();
  EXPECT_EQ(Engine::Prefs().GetText(kDailyKey),
            R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":20822,"recordDays":[20822],"recordMoves":[7]})");
  EXPECT_EQ(daily->RecordSolve(today, 5, On(today)), Solve::Improved);
  EXPECT_EQ(daily->RecordOn(today), 5);
}

TEST_F(DailyPrefsTest, TheStreakShownEndsOnceADayPassesUnsolved) {
  Daily daily;
  EXPECT_EQ(daily.StreakOn(kDay), 0) << "nothing solved yet";
  ASSERT_EQ(daily.RecordSolve(kDay, 10, kLater), Solve::Counted);
  ASSERT_EQ(daily.RecordSolve(kDay + 1, 10, kLater), Solve::Counted);
  struct Case {
    int today;
    int streak;
  };
  for (const Case c : {Case{kDay + 1, 2}, Case{kDay + 2, 2}, Case{kDay + 3, 0}, Case{kDay + 40, 0},
                       Case{kDay, 2}}) {
    EXPECT_EQ(daily.StreakOn(c.today), c.streak) << "day " << c.today - kDay;
  }
}

TEST_F(DailyPrefsTest, StoresItsFieldsInOrderAndReadsThemBack) {
  auto daily = LocalPrefs::GetCategory<Daily>();
  ASSERT_TRUE(daily);
  EXPECT_FALSE(Engine::Prefs().HasKey(kDailyKey)) << "loading alone stores nothing";
  daily->RecordSolve(kDay, 14, kLater);
  daily->RecordSolve(kDay + 1, 9, kLater);
  daily->Save();
  EXPECT_EQ(Engine::Prefs().GetText(kDailyKey),
            R"({"solvedCnt":2,"streakCnt":2,"lastSolvedDay":20813,"recordDays":[20812,20813],"recordMoves":[14,9]})");
  LocalPrefs::Init();
  auto again = LocalPrefs::GetCategory<Daily>();
  EXPECT_EQ(again->solvedCnt, 2);
  EXPECT_EQ(again->StreakOn(kDay + 2), 2);
  EXPECT_EQ(again->RecordOn(kDay), 14);
  EXPECT_EQ(again->RecordOn(kDay + 1), 9);
}

TEST_F(DailyPrefsTest, KeepsTheNewestRecordsOnly) {
  Daily daily;
  const int days = static_cast<int>(Daily::kKeptRecords) + 30;
  for (int i = 0; i < days; ++i) ASSERT_EQ(daily.RecordSolve(kDay + i, 10 + i % 7, On(kDay + i)), Solve::Counted);
  EXPECT_EQ(daily.solvedCnt, days);
  EXPECT_EQ(daily.streakCnt, days) << "the streak outlives the records kept";
  ASSERT_EQ(daily.recordDays->size(), Daily::kKeptRecords);
  EXPECT_EQ(daily.recordMoves->size(), Daily::kKeptRecords);
  EXPECT_EQ(daily.recordDays->front(), kDay + 30);
  EXPECT_EQ(daily.RecordOn(kDay + 29), 0);
  EXPECT_EQ(daily.RecordOn(kDay + days - 1), 10 + (days - 1) % 7);
  // A forgotten day's map solved late is not counted again.
  EXPECT_EQ(daily.RecordSolve(kDay + 3, 5, On(kDay + days - 1)), Solve::NotCounted);
  EXPECT_EQ(daily.solvedCnt, days);
}

TEST_F(DailyPrefsTest, StoredArraysOfAnyShapeGiveEachDayOneRecord) {
  Engine::Prefs().SetText(kDailyKey,
                          R"({"solvedCnt":3,"streakCnt":1,"lastSolvedDay":20815,)"
                          R"("recordDays":[20815,20812,20812,20813,20814],"recordMoves":[7,12,9,0,2000]})");
  auto daily = LocalPrefs::GetCategory<Daily>();
  EXPECT_EQ(daily->RecordOn(20815), 7);
  EXPECT_EQ(daily->RecordOn(20812), 9) << "a day twice: the better record";
  EXPECT_EQ(daily->RecordOn(20813), 0) << "no move count is no record";
  EXPECT_EQ(daily->RecordOn(20814), 0) << "more moves than any map has is no record";
  daily->RecordSolve(20816, 5, kLater);
  daily->Save();
  EXPECT_EQ(Engine::Prefs().GetText(kDailyKey),
            R"({"solvedCnt":4,"streakCnt":2,"lastSolvedDay":20816,"recordDays":[20812,20815,20816],"recordMoves":[9,7,5]})");
}

TEST_F(DailyPrefsTest, AStoredTextThatDoesNotReadBackIsReportedOnceAndReplaced) {
  // Text that is no JSON at all falls back to the defaults. One field of the wrong type loses only
  // itself: "four" becomes 0 and the other four fields stay.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", R"({"solvedCnt":0,"streakCnt":0,"lastSolvedDay":0,"recordDays":[],"recordMoves":[]})"},
      {R"({"solvedCnt":"four","streakCnt":2,"lastSolvedDay":20812,"recordDays":[20812],"recordMoves":[9]})",
       R"({"solvedCnt":0,"streakCnt":2,"lastSolvedDay":20812,"recordDays":[20812],"recordMoves":[9]})"},
  };
  for (const auto& [bad, replaced] : cases) {
    SCOPED_TRACE(bad);
    LocalPrefs::Init();
    Engine::Prefs().SetText(kDailyKey, bad);
    {
      TestSupport::LogCapture log;
      LocalPrefs::GetCategory<Daily>();
      int complaints = 0;
      // Anything but a plain Log line counts, so a warning and an error together would make two
      // and fail.
      for (const auto& line : log.Lines()) complaints += line.type != Engine::LogType::Log ? 1 : 0;
      EXPECT_EQ(complaints, 1) << testing::PrintToString(log.Texts());
    }
    EXPECT_EQ(Engine::Prefs().GetText(kDailyKey), replaced);
    TestSupport::LogCapture log;
    LocalPrefs::GetCategory<Daily>();
    for (const auto& line : log.Lines()) EXPECT_EQ(line.type, Engine::LogType::Log) << line.text;
  }
}

// Two writers of one store (two processes on one data folder, two tabs),
// each with its own instance loaded before the other saved.
TEST_F(DailyPrefsTest, TwoWritersKeepEveryDayEachSolvedAndCountADayBothSolvedOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> before;  // solved and saved before both load
    std::vector<std::pair<int, int>> first, second;  // then each solves these
    int solved, streak, last;
    std::vector<std::pair<int, int>> records;  // day, record
  };
  const std::vector<Case> cases = {
      {"the same day, the second better", {{kDay, 10}}, {{kDay + 1, 12}}, {{kDay + 1, 9}}, 2, 2, kDay + 1,
       {{kDay, 10}, {kDay + 1, 9}}},
      {"the same day, the first better", {}, {{kDay, 8}}, {{kDay, 11}}, 1, 1, kDay, {{kDay, 8}}},
      // The second missed the first's day, but the day was solved.
      {"one day each, one after the other", {{kDay, 10}}, {{kDay + 1, 12}}, {{kDay + 2, 9}}, 3, 3, kDay + 2,
       {{kDay, 10}, {kDay + 1, 12}, {kDay + 2, 9}}},
      {"the second on a later day that joins the first's run", {}, {{kDay, 5}, {kDay + 1, 6}},
       {{kDay + 2, 7}}, 3, 3, kDay + 2, {{kDay, 5}, {kDay + 1, 6}, {kDay + 2, 7}}},
      {"runs that meet", {{kDay, 4}}, {{kDay + 1, 5}, {kDay + 2, 6}}, {{kDay + 1, 5}, {kDay + 2, 6}, {kDay + 3, 7}},
       4, 4, kDay + 3, {{kDay, 4}, {kDay + 1, 5}, {kDay + 2, 6}, {kDay + 3, 7}}},
      {"one writer solved nothing", {{kDay, 4}}, {{kDay + 1, 5}}, {}, 2, 2, kDay + 1, {{kDay, 4}, {kDay + 1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
    {
      Daily start;
      start.Load();
      for (auto [day, moves] : c.before) start.RecordSolve(day, moves, kLater);
      start.Save();
    }
    Daily first, second;
    first.Load();
    second.Load();
    for (auto [day, moves] : c.first) first.RecordSolve(day, moves, kLater);
    for (auto [day, moves] : c.second) second.RecordSolve(day, moves, kLater);
    first.Save();
    second.Save();
    Daily stored;
    stored.Load();
    EXPECT_EQ(stored.solvedCnt, c.solved);
    EXPECT_EQ(stored.streakCnt, c.streak);
    EXPECT_EQ(stored.lastSolvedDay, c.last);
    for (auto [day, record] : c.records) EXPECT_EQ(stored.RecordOn(day), record) << "day " << day - kDay;
    EXPECT_EQ(stored.recordDays->size(), c.records.size());
    // The first writer saving again adds nothing: it counted its days once.
    first.Save();
    Daily after;
    after.Load();
    EXPECT_EQ(after.solvedCnt, c.solved);
    EXPECT_EQ(after.streakCnt, c.streak);
  }
}

}  // namespace
