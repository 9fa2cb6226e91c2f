// The store's daily category: what a solve counts (the streak going on,
// broken by a missed day, a day solved twice, the clock going back), the
// streak shown on a later day, the stored form, its bound, and two writers
// of one store.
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

// The tests use this key to read and write the store directly, so they check the stored text
// itself and not only what Daily makes of it.
constexpr const char* kDailyKey = "LocalPrefs/Daily";
// Counted from 1970-01-01 as day 0: 2026-01-01 is 20454, and 358 days later is 20812. Other days
// are written as offsets from it, but the JSON texts below spell the sums out, 20813 for kDay + 1,
// so a new value here means new texts there.
constexpr int kDay = 20812;  // 2026-12-25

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

// The steps run in order on one Daily, so each row's numbers rest on the rows above it. Inserting
// or moving a row changes the counts of those that follow.
TEST_F(DailyPrefsTest, EachSolveCountsAsTheStreakRulesSay) {
  struct Step {
    const char* what;
    int day;
    int moves;
    Solve outcome;
    // The record belongs to the step's own day, which need not be the last day solved: going back
    // to kDay + 1 gives record 15 while last stays kDay + 4.
    int solved, streak, last, record;  // after the step; record: RecordOn(day)
  };
  // The streak goes on only when the new day follows the last one. After kDay + 2, solving kDay +
  // 4 leaves a gap, so solved goes from 3 to 4 while the streak restarts at 1. Days before the
  // last never move it: kDay + 3 has no record and is refused, kDay + 1 has one and is only
  // improved from 20 to 15. So kDay + 5 still follows kDay + 4 and makes the streak 2.
  const std::vector<Step> steps = {
      {"the first day", kDay, 14, Solve::Counted, 1, 1, kDay, 14},
      {"the day after", kDay + 1, 20, Solve::Counted, 2, 2, kDay + 1, 20},
      {"the next day", kDay + 2, 9, Solve::Counted, 3, 3, kDay + 2, 9},
      {"the same day again, in more moves", kDay + 2, 12, Solve::Kept, 3, 3, kDay + 2, 9},
      {"the same day again, in fewer", kDay + 2, 8, Solve::Improved, 3, 3, kDay + 2, 8},
      {"a day skipped", kDay + 4, 11, Solve::Counted, 4, 1, kDay + 4, 11},
      {"the clock back to the skipped day", kDay + 3, 10, Solve::NotCounted, 4, 1, kDay + 4, 0},
      {"the clock back to a day solved, better", kDay + 1, 15, Solve::Improved, 4, 1, kDay + 4, 15},
      {"the clock back to a day solved, worse", kDay, 30, Solve::Kept, 4, 1, kDay + 4, 14},
      {"on again after the last", kDay + 5, 7, Solve::Counted, 5, 2, kDay + 5, 7},
      {"no move count", kDay + 6, 0, Solve::NotCounted, 5, 2, kDay + 5, 0},
      {"a week later", kDay + 12, 25, Solve::Counted, 6, 1, kDay + 12, 25},
  };
  Daily daily;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The solve comes first, since the checks after it read the state it leaves behind.
    EXPECT_EQ(daily.RecordSolve(step.day, step.moves), step.outcome);
    EXPECT_EQ(daily.solvedCnt, step.solved);
    EXPECT_EQ(daily.streakCnt, step.streak);
    EXPECT_EQ(daily.lastSolvedDay, step.last);
    EXPECT_EQ(daily.RecordOn(step.day), step.record);
  }
}

TEST_F(DailyPrefsTest, TheStreakShownEndsOnceADayPassesUnsolved) {
  Daily daily;
  EXPECT_EQ(daily.StreakOn(kDay), 0) << "nothing solved yet";
  ASSERT_EQ(daily.RecordSolve(kDay, 10), Solve::Counted);
  ASSERT_EQ(daily.RecordSolve(kDay + 1, 10), Solve::Counted);
  struct Case {
    int today;
    int streak;
  };
  // The last solve is on kDay + 1. On kDay + 2 the streak still shows 2, because that day can yet
  // be solved; on kDay + 3 a whole day has passed and it shows 0. The final case goes back to kDay
  // after asking about kDay + 40 and gets 2 again, so asking must not clear the stored streak.
  for (const Case c : {Case{kDay + 1, 2}, Case{kDay + 2, 2}, Case{kDay + 3, 0}, Case{kDay + 40, 0},
                       Case{kDay, 2}}) {
    EXPECT_EQ(daily.StreakOn(c.today), c.streak) << "day " << c.today - kDay;
  }
}

TEST_F(DailyPrefsTest, StoresItsFieldsInOrderAndReadsThemBack) {
  auto daily = LocalPrefs::GetCategory<Daily>();
  ASSERT_TRUE(daily);
  EXPECT_FALSE(Engine::Prefs().HasKey(kDailyKey)) << "loading alone stores nothing";
  daily->RecordSolve(kDay, 14);
  daily->RecordSolve(kDay + 1, 9);
  daily->Save();
  // The comparison is exact, so it holds the field names and their order too. The two arrays run
  // in parallel: 20812 goes with 14 moves and 20813 with 9.
  EXPECT_EQ(Engine::Prefs().GetText(kDailyKey),
            R"({"solvedCnt":2,"streakCnt":2,"lastSolvedDay":20813,"recordDays":[20812,20813],"recordMoves":[14,9]})");
  // Starts the preferences over, so that the values below come from the stored text and not from
  // the instance that wrote it.
  LocalPrefs::Init();
  auto again = LocalPrefs::GetCategory<Daily>();
  EXPECT_EQ(again->solvedCnt, 2);
  EXPECT_EQ(again->StreakOn(kDay + 2), 2);
  EXPECT_EQ(again->RecordOn(kDay), 14);
  EXPECT_EQ(again->RecordOn(kDay + 1), 9);
}

TEST_F(DailyPrefsTest, KeepsTheNewestRecordsOnly) {
  Daily daily;
  // Thirty days over the bound, so kDay to kDay + 29 are dropped and kDay + 30 becomes the oldest
  // record kept.
  const int days = static_cast<int>(Daily::kKeptRecords) + 30;
  // The moves cycle from 10 to 16. They are never 0, which would not count, and they differ
  // between neighbouring days, so a record paired with the wrong day shows.
  for (int i = 0; i < days; ++i) ASSERT_EQ(daily.RecordSolve(kDay + i, 10 + i % 7), Solve::Counted);
  EXPECT_EQ(daily.solvedCnt, days);
  EXPECT_EQ(daily.streakCnt, days) << "the streak outlives the records kept";
  // Stops the test on a wrong size, before front() is called on the array.
  ASSERT_EQ(daily.recordDays->size(), Daily::kKeptRecords);
  EXPECT_EQ(daily.recordMoves->size(), Daily::kKeptRecords);
  EXPECT_EQ(daily.recordDays->front(), kDay + 30);
  EXPECT_EQ(daily.RecordOn(kDay + 29), 0);
  EXPECT_EQ(daily.RecordOn(kDay + days - 1), 10 + (days - 1) % 7);
  // A forgotten day is not counted again when the clock goes back to it.
  EXPECT_EQ(daily.RecordSolve(kDay + 3, 5), Solve::NotCounted);
  EXPECT_EQ(daily.solvedCnt, days);
}

TEST_F(DailyPrefsTest, StoredArraysOfAnyShapeGiveEachDayOneRecord) {
  // The days are out of order, 20812 comes twice, and two of the move counts, 0 and 2000, are no
  // valid records.
  Engine::Prefs().SetText(kDailyKey,
                          R"({"solvedCnt":3,"streakCnt":1,"lastSolvedDay":20815,)"
                          R"("recordDays":[20815,20812,20812,20813,20814],"recordMoves":[7,12,9,0,2000]})");
  auto daily = LocalPrefs::GetCategory<Daily>();
  EXPECT_EQ(daily->RecordOn(20815), 7);
  EXPECT_EQ(daily->RecordOn(20812), 9) << "a day twice: the better record";
  EXPECT_EQ(daily->RecordOn(20813), 0) << "no move count is no record";
  EXPECT_EQ(daily->RecordOn(20814), 0) << "more moves than any map has is no record";
  // The save writes the arrays cleaned: days ascending, 20812 once with 9, and 20813 and 20814
  // gone. The counters are carried on from the stored ones, not recounted from the records: solved
  // goes from 3 to 4, and the streak from 1 to 2 as 20816 follows 20815.
  daily->RecordSolve(20816, 5);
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
    // Must list every day stored, since its length is compared with the number of records.
    std::vector<std::pair<int, int>> records;  // day, record
  };
  // In the first case both writers load one solved day and each counts kDay + 1, so both hold 2;
  // the store must end at 2, not 3, with the better record, 9. In the third, the second writer
  // knows only kDay, so by itself it sees a gap before kDay + 2. Saving must join kDay to kDay + 2
  // into a streak of 3.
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
    // Each case needs an empty store, or the days of the case before would be merged into it.
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
    {
      Daily start;
      start.Load();
      for (auto [day, moves] : c.before) start.RecordSolve(day, moves);
      start.Save();
    }
    Daily first, second;
    // Both load before either saves, so the second writer's view is out of date by the time it
    // saves. Separate Daily objects stand for the two writers.
    first.Load();
    second.Load();
    for (auto [day, moves] : c.first) first.RecordSolve(day, moves);
    for (auto [day, moves] : c.second) second.RecordSolve(day, moves);
    // The order matters: the second save finds the first writer's days already in the store and
    // has to merge with them.
    first.Save();
    second.Save();
    Daily stored;
    stored.Load();
    EXPECT_EQ(stored.solvedCnt, c.solved);
    EXPECT_EQ(stored.streakCnt, c.streak);
    EXPECT_EQ(stored.lastSolvedDay, c.last);
    for (auto [day, record] : c.records) EXPECT_EQ(stored.RecordOn(day), record) << "day " << day - kDay;
    // Catches a day stored twice or a day that nobody solved, which the lookups above would miss.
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
