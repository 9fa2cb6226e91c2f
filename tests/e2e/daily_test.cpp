// End-to-end: the day's puzzle through `gridlock --headless --date`. Two
// processes on one data folder and one date play one map, the next date
// another; a day solved by drags counts, the next day's solve makes the
// streak 2, a skipped day breaks it, and the title says so; a day solved
// with the clock ahead is no last day to trust when the clock is right.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/daily_calendar.h"
#include "engine/cli/command_line.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class DailyPlay : public GameTest {
 protected:
  DailyPlay() : pool_(ShippedLevel("daily_pool", 4)) { logLevel_ = "info"; }

  // Plays `script` with `date` for today.
  TestSupport::CommandOutcome PlayOn(const std::string& date, const std::string& script) {
    extraArgs_ = " --date " + date;
    return Play(script);
  }
  // The pool map the calendar gives `date`.
  const Data::MapModel& MapOn(const std::string& date) {
    const auto index = DailyCalendar::PoolIndex(DailyCalendar::DayOf(*Engine::CommandLine::ParseDate(date)),
                                                pool_.lstMapList_.size());
    EXPECT_TRUE(index) << date;
    return pool_.lstMapList_.at(index.value_or(0));
  }
  static std::string TapDaily() { return "tap dailyBtn\nwait 1.0\n"; }
  static std::string EnterDaily() { return "wait 0.8\n" + TapDaily(); }
  std::string SolveLines(const std::string& date) {
    const Data::MapModel& map = MapOn(date);
    return DragLines(map, Solution(map), 110.0) + "wait 1.2\n";
  }
  // The board as a dump shows it: every block's rectangle.
  static json Board(const json& dump) {
    json blocks = json::array();
    for (const json& o : dump.at("objects")) {
      const std::string& path = o.at("path").get_ref<const std::string&>();
      const std::string parent = "/BoardController/";
      const auto at = path.rfind(parent + "block");
      if (at != std::string::npos && path.find('/', at + parent.size()) == std::string::npos && o.value("active", false)) {
        blocks.push_back({path.substr(at + parent.size()), o.at("rect")});
      }
    }
    return blocks;
  }
  static std::string DailyLine(const json& dump) { return Label(dump, "dailyBtn/Face/Caption"); }

  // Plays the day's map from the title with `date` for today and back:
  // the title's line before and after.
  struct Lines {
    std::string before, after;
    std::string log;
  };
  // `interstitial`: this solve is a third one, which an advertisement
  // follows.
  Lines SolveOn(const std::string& date, bool interstitial = false) {
    const std::string close = interstitial ? "tap AdInterstitial/card/closeBtn\nwait 0.5\n" : "";
    const auto run = PlayOn(date, "wait 1\ndump before\n" + TapDaily() + SolveLines(date) + close +
                                      "tap mainMenuBtn\nwait 1.2\ndump after\nquit\n");
    return {DailyLine(Dump("before")), DailyLine(Dump("after")), run.err};
  }

  Data::LevelData pool_;
};

TEST_F(DailyPlay, OneDateGivesEveryProcessOneMapAndTheNextDateAnother) {
  const std::string script = EnterDaily() + "dump board\nquit\n";
  const auto first = PlayOn("2027-01-06", script);
  const json one = Dump("board");
  const auto second = PlayOn("2027-01-06", script);
  const json two = Dump("board");
  const auto next = PlayOn("2027-01-07", script);
  const json three = Dump("board");

  const std::size_t index = static_cast<std::size_t>(MapOn("2027-01-06").mapIndex_);
  const std::string line = "Daily: 2027-01-06 map " + std::to_string(index);
  EXPECT_NE(first.err.find(line), std::string::npos) << first.err;
  EXPECT_NE(second.err.find(line), std::string::npos) << second.err;
  EXPECT_NE(next.err.find("Daily: 2027-01-07 map " + std::to_string(index + 1)), std::string::npos) << next.err;

  EXPECT_EQ(GameValue(one, "gameState"), 2);
  EXPECT_EQ(Label(one, "stageLevelNameLabel"), "daily");
  EXPECT_EQ(Label(one, "stageMapNameLabel"), "01-06");
  EXPECT_EQ(Label(three, "stageMapNameLabel"), "01-07");
  EXPECT_EQ(Label(one, "recordDescLabel"), "-- / " + std::to_string(MapOn("2027-01-06").minCompleteCnt_));
  const json board = Board(one);
  EXPECT_EQ(board.size(), MapOn("2027-01-06").lstBlockList_.size());
  EXPECT_EQ(Board(two), board) << "the same map in the second process";
  EXPECT_NE(Board(three), board) << "another map the next day";
  EXPECT_EQ(Board(three).size(), MapOn("2027-01-07").lstBlockList_.size());
}

TEST_F(DailyPlay, ADaySolvedCountsTheNextDayMakesAStreakOfTwoAndASkippedDayBreaksIt) {
  // Monday, solved.
  const auto monday = PlayOn("2027-01-04", "wait 0.8\ndump before\n" + TapDaily() + SolveLines("2027-01-04") +
                                               "dump result\ntap mainMenuBtn\nwait 1.2\ndump after\nquit\n");
  EXPECT_EQ(DailyLine(Dump("before")), "Not played");
  EXPECT_TRUE(Active(Dump("result"), "GameResultPopupDialog"));
  const json after = Dump("after");
  EXPECT_EQ(GameValue(after, "gameState"), 0) << "back on the title";
  EXPECT_EQ(DailyLine(after), "\u2713 Streak 1");
  const int mondayMoves = static_cast<int>(Solution(MapOn("2027-01-04")).size());
  json stored = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(stored["solvedCnt"], 1);
  EXPECT_EQ(stored["streakCnt"], 1);
  EXPECT_EQ(stored["recordMoves"], json::array({mondayMoves}));
  EXPECT_NE(monday.err.find("Daily: 2027-01-04 solved in " + std::to_string(mondayMoves) + " moves; streak 1"),
            std::string::npos)
      << monday.err;

  // The same day in a new process: solved, and its record shown.
  PlayOn("2027-01-04", "wait 1\ndump title\n" + TapDaily() + "dump board\nquit\n");
  EXPECT_EQ(DailyLine(Dump("title")), "\u2713 Streak 1");
  EXPECT_EQ(Label(Dump("board"), "recordDescLabel"),
            std::to_string(mondayMoves) + " / " + std::to_string(MapOn("2027-01-04").minCompleteCnt_));

  // Tuesday: the streak waits for the day, then is 2.
  const Lines tuesday = SolveOn("2027-01-05");
  EXPECT_EQ(tuesday.before, "Streak 1");
  EXPECT_EQ(tuesday.after, "\u2713 Streak 2");
  stored = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(stored["solvedCnt"], 2);
  EXPECT_EQ(stored["streakCnt"], 2);

  // Wednesday skipped: on Thursday the streak is gone, and a solve starts
  // it again.
  const Lines thursday = SolveOn("2027-01-07", true);
  EXPECT_EQ(thursday.before, "Not played");
  EXPECT_EQ(thursday.after, "\u2713 Streak 1") << thursday.log;
  stored = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(stored["solvedCnt"], 3);
  EXPECT_EQ(stored["streakCnt"], 1);
  EXPECT_EQ(stored["lastSolvedDay"], DailyCalendar::DayOf(std::chrono::year{2027} / std::chrono::January / 7));

  // The clock back to Wednesday: Thursday has not come, so it is no last
  // day to trust. Wednesday's solve counts and joins Monday and Tuesday;
  // Thursday counts when it comes.
  EXPECT_EQ(SolveOn("2027-01-06").after, "\u2713 Streak 3");
  stored = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(stored["solvedCnt"], 3);
  EXPECT_EQ(stored["streakCnt"], 3);
  EXPECT_EQ(stored["lastSolvedDay"], DailyCalendar::DayOf(std::chrono::year{2027} / std::chrono::January / 6));
}

// A clock that ran ahead to the pool's last day once: back on the right
// date, that day is no last day to trust, and the day's solve counts.
TEST_F(DailyPlay, ASolveWithTheClockAheadDoesNotStopTheRightDaysSolve) {
  const std::string last = DailyCalendar::IsoDate(DailyCalendar::LastDay(pool_.lstMapList_.size()));
  EXPECT_EQ(SolveOn(last).after, "\u2713 Streak 1");
  const Lines right = SolveOn("2027-01-05");
  EXPECT_EQ(right.before, "Not played");
  EXPECT_EQ(right.after, "\u2713 Streak 1") << right.log;
  EXPECT_NE(right.log.find("[warning] Daily: the stored days did not fit the calendar, repaired: 1 record of days "
                           "before 2026-12-21 or after 2027-01-05 left out; the last day counted, " + last +
                           ", is after today (2027-01-05): no last day to trust"),
            std::string::npos)
      << right.log;
  const json stored = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(stored["solvedCnt"], 1);
  EXPECT_EQ(stored["streakCnt"], 1);
  EXPECT_EQ(stored["lastSolvedDay"], DailyCalendar::DayOf(std::chrono::year{2027} / std::chrono::January / 5));
  EXPECT_EQ(stored["recordDays"], json::array({stored["lastSolvedDay"]}));
}

TEST_F(DailyPlay, ADayWithNoPoolEntryLeftSaysSoAndTheTitleStays) {
  const auto run = PlayOn("2026-12-20", "wait 1\ntap dailyBtn\nwait 1.0\ndump title\nquit\n");
  const json title = Dump("title");
  EXPECT_EQ(GameValue(title, "gameState"), 0);
  EXPECT_EQ(DailyLine(title), "None today");
  EXPECT_NE(run.err.find("[warning] Daily: no puzzle for 2026-12-20: the calendar starts on 2026-12-21"),
            std::string::npos)
      << run.err;
  const std::string end = DailyCalendar::IsoDate(DailyCalendar::LastDay(pool_.lstMapList_.size()) + 1);
  const auto after = PlayOn(end, "wait 1\ntap dailyBtn\nwait 1.0\ndump title\nquit\n");
  EXPECT_EQ(DailyLine(Dump("title")), "None today");
  EXPECT_NE(after.err.find("Daily: no puzzle for " + end + ": the pool ended on"), std::string::npos) << after.err;
}

}  // namespace
}  // namespace E2E
