// The daily puzzle's calendar: days as numbers, the first day, the band of
// minimums each weekday takes its map from, which pool entry a day plays,
// and the dates as the game writes them. Plain date arithmetic: no clock,
// no store, no engine.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace DailyCalendar {

// Days since 1970-01-01 (the count of std::chrono::sys_days).
using Day = int;

Day DayOf(std::chrono::year_month_day date);
std::chrono::year_month_day DateOf(Day day);

// The day of the pool's first entry, a Monday: entry i of the pool is the
// map of the i-th day after it, so everyone playing on one date plays one
// map.
inline constexpr std::chrono::year_month_day kFirstDate{std::chrono::year{2026}, std::chrono::December,
                                                        std::chrono::day{21}};
Day FirstDay();

// The minimums (exit slide included) of a weekday's maps, from Monday's
// easiest to Sunday's hardest.
struct Band {
  int lo = 0;
  int hi = 0;
};
inline constexpr Band kWeekdayBands[7] = {
    {6, 8},    // Monday
    {9, 11},   // Tuesday
    {12, 14},  // Wednesday
    {15, 17},  // Thursday
    {18, 20},  // Friday
    {21, 23},  // Saturday
    {24, 30},  // Sunday
};
// Monday 0 to Sunday 6.
int WeekdayIndex(Day day);
Band BandOn(Day day);

// The pool entry of `day` in a pool of `poolSize` entries; none before the
// first day and from the day after the last entry's on.
std::optional<std::size_t> PoolIndex(Day day, std::size_t poolSize);
// The day of the last entry of a pool of `poolSize` (at least one) entries.
Day LastDay(std::size_t poolSize);

// "2026-12-25"; a day outside the years 1 to 9999 (a stored number that is
// no date) as "day 123456789".
std::string IsoDate(Day day);
// "12-25": month and day, as the game screen's header shows the day's map.
std::string ShortDate(Day day);
// The day as the player's language writes it, with the month's and the
// weekday's names from the catalogue ("Mi., 10. März 2027"); English keeps
// the ISO form. A day outside the years 1 to 9999 is IsoDate's.
std::string LocalDate(Day day);

}  // namespace DailyCalendar
