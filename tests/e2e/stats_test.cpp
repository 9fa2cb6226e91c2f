// End-to-end: a history played through `gridlock --headless --script` (the
// day's map and easy map 1 solved by drags, in two processes), then the
// statistics screen opened from the title: what it shows is what the store
// holds, and the back key takes the player back to the title.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/daily_calendar.h"
#include "engine/cli/command_line.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class StatsPlay : public GameTest {
 protected:
  StatsPlay() { extraArgs_ = " --date " + std::string(kDate); }
  static constexpr const char* kDate = "2027-03-10";
  static std::string Count(int n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
      out.push_back(digits[i]);
    }
    return out;
  }
};

TEST_F(StatsPlay, TheScreenShowsWhatTheStoreHoldsAfterAPlayedHistory) {
  const Data::LevelData pool = ShippedLevel("daily_pool", 4);
  const auto day = DailyCalendar::DayOf(*Engine::CommandLine::ParseDate(kDate));
  const Data::MapModel& daily = pool.lstMapList_.at(*DailyCalendar::PoolIndex(day, pool.lstMapList_.size()));
  const std::vector<Move> dailyMoves = Solution(daily);
  Play("wait 0.8\ntap dailyBtn\nwait 1.0\n" + DragLines(daily, dailyMoves, 110.0) + "wait 1.5\nquit\n");
  const Data::LevelData easy = ShippedLevel("easy_level", 0);
  const std::vector<Move> easyMoves = Solution(easy.lstMapList_.front());
  Play(EnterEasyMap(1) + DragLines(easy.lstMapList_.front(), easyMoves, 110.0) +
       "wait 1.5\ntap mainMenuBtn\nwait 1.2\nkey back\nwait 1.2\ntap statsBtn\nwait 1.0\ndump stats\n"
       "key back\nwait 1.0\ndump title\nquit\n");

  const json stats = Dump("stats");
  EXPECT_EQ(GameValue(stats, "gameState"), 5);
  EXPECT_TRUE(Active(stats, "StatsView"));
  // What the store holds, and the screen's figures of it.
  const json info = StoredJson("LocalPrefs/GameInfo");
  const json played = StoredJson("LocalPrefs/PlayStats");
  const json days = StoredJson("LocalPrefs/Daily");
  EXPECT_EQ(info.at("playCnt"), 2);
  EXPECT_EQ(Label(stats, "statsPlayed/Value"), Count(info.at("playCnt").get<int>()));
  EXPECT_EQ(played.at("moveCnt").get<int>(), static_cast<int>(dailyMoves.size() + easyMoves.size()));
  EXPECT_EQ(Label(stats, "statsMoves/Value"), Count(played.at("moveCnt").get<int>()));
  EXPECT_EQ(Label(stats, "statsHintSolves/Value"), "0");
  const json easyRecords = json::parse(*Stored("easy"));
  int solved = 0;
  for (const json& r : easyRecords) solved += r.get<int>() > 0 ? 1 : 0;
  EXPECT_EQ(solved, 1);
  EXPECT_EQ(Label(stats, "statsEasy/Solved"), Count(solved) + " / 500");
  // Solved in the fewest moves: three stars, a perfect solve.
  EXPECT_EQ(Label(stats, "statsEasy/Detail"), "3 stars \u00b7 1 perfect");
  EXPECT_TRUE(Active(stats, "statsEasy/Fill"));
  EXPECT_FALSE(Active(stats, "statsNormal/Fill"));
  EXPECT_EQ(Label(stats, "dailyStreakLabel"), Count(days.at("streakCnt").get<int>()));
  EXPECT_EQ(days.at("streakCnt"), 1);
  EXPECT_EQ(Label(stats, "dailyDaysLabel"), Count(days.at("solvedCnt").get<int>()));
  EXPECT_EQ(Label(stats, "dailyBestStreakLabel"), "1");
  EXPECT_EQ(Label(stats, "dailyCalendarNote"), "1 of the last 31 days solved");
  EXPECT_TRUE(Active(stats, "dailyCalendar/day30/TodayRing")) << "a Wednesday: the last row's third day";
  EXPECT_EQ(Label(stats, "puzzlesMadeLabel"), "0");

  const json title = Dump("title");
  EXPECT_EQ(GameValue(title, "gameState"), 0);
  EXPECT_TRUE(Active(title, "TitleView"));
  EXPECT_FALSE(Active(title, "StatsView"));
}

}  // namespace
}  // namespace E2E
