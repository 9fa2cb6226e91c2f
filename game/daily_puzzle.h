// The day's puzzle: which day today is (the local clock, or the date the
// command line gave), its map from the daily pool, the solve kept in the
// store's daily category, and the title's line about the day and the
// streak.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/daily_calendar.h"
#include "data/level_file.h"
#include "data/local_prefs.h"
#include "game/single_map.h"

class DailyPuzzle {
 public:
  // The level file of the pool, a text resource like the packs'.
  static constexpr const char* kPoolResource = "daily_pool";

  // The day the game takes for today instead of the local clock's; none
  // gives the clock back.
  static void SetDateOverride(std::optional<DailyCalendar::Day> day);
  static DailyCalendar::Day Today();

  struct Entry {
    DailyCalendar::Day day = 0;
    std::size_t index = 0;  // the pool entry, 0-based
    Data::MapModel map{};
  };
  // The day's map from the pool (read on first use). None on a day with no
  // pool entry left (before the first day, past the pool's end, a missing
  // or refused pool file, an entry that cannot be played); `why` then says
  // which, in words for the log.
  std::optional<Entry> EntryOn(DailyCalendar::Day day, std::string* why = nullptr);

  // Today's map as a single map owned by the daily category, with the
  // day's record from the store, named by its date with the year
  // ("2027-03-10"). Logs "Daily: 2026-12-25 map 4"; on a day
  // with no pool entry left one warning instead, and none.
  std::optional<SingleMap> TodaysMap();

  // The line under the title's "Daily" for today.
  std::string TitleLine();
  // The line for `today`: "None today" without an entry, else the day
  // solved or not and the streak ("✓ Streak 3", "Streak 2", "Not
  // played").
  static std::string TitleLine(const LocalPrefs::Daily& daily, DailyCalendar::Day today, bool hasEntry);

  // Whether today has a map to play.
  bool HasToday() { return EntryOn(Today()).has_value(); }
  // What a player reads on tapping Daily on a day without a map: why
  // there is none ("The daily puzzles start on 2026-12-21.").
  std::string NoneTodayLine();
  // The result popup's line after a solve of `day`'s map: the streak and
  // what the next day brings ("Streak 3, a new puzzle tomorrow").
  std::string ResultLine(DailyCalendar::Day day);
  static std::string ResultLine(const LocalPrefs::Daily& daily, DailyCalendar::Day today, bool hasTomorrow);

  // Keeps a solve of `day` in the store's daily category, with one log line
  // on what it counted (and one warning first when the stored days did not
  // fit the calendar of today).
  void KeepSolve(DailyCalendar::Day day, int moves);

  // The store's days as they stand today (repaired for today's calendar).
  std::shared_ptr<LocalPrefs::Daily> StoredToday() { return Stored(Today()); }
  // Another device's days joined to the store's (LocalPrefs::Daily::JoinOther).
  LocalPrefs::Daily::Joined JoinOther(int solved, int streak, int lastSolvedDay, const std::map<int, int>& records);
  // The daily's figures on `today` for the statistics screen: the streak
  // as it stands, the longest run of days among the records kept, the days
  // solved, and which of the last kRecentDays (today the last) were solved.
  static constexpr int kRecentDays = 35;
  struct Figures {
    DailyCalendar::Day today = 0;
    int streak = 0;
    int longestKept = 0;
    int solved = 0;
    // Day today - kRecentDays + 1 + i solved.
    std::vector<bool> recent = std::vector<bool>(kRecentDays, false);
  };
  Figures FiguresOn(DailyCalendar::Day today);
  static Figures FiguresOf(const LocalPrefs::Daily& daily, DailyCalendar::Day today);

  // The days the store's days may be on `today`: from the calendar's first
  // day to today or the pool's last day, whichever comes first.
  LocalPrefs::Daily::Calendar CalendarOn(DailyCalendar::Day today);

 private:
  // The store's daily category with its days brought within the calendar
  // of `today`: what did not fit is repaired, with one warning, and saved.
  std::shared_ptr<LocalPrefs::Daily> Stored(DailyCalendar::Day today);
  void LoadPool();
  bool loaded_ = false;
  bool poolRefused_ = false;
  std::vector<GameData::LevelFileMap> pool_{};
};
