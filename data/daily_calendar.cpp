// Day numbers, weekday bands and the date texts of the daily calendar.
#include "data/daily_calendar.h"

#include <fmt/format.h>

namespace DailyCalendar {

using namespace std::chrono;

Day DayOf(year_month_day date) { return static_cast<Day>(sys_days{date}.time_since_epoch().count()); }

year_month_day DateOf(Day day) { return year_month_day{sys_days{days{day}}}; }

Day FirstDay() { return DayOf(kFirstDate); }

int WeekdayIndex(Day day) {
  // iso_encoding: Monday 1 to Sunday 7.
  return static_cast<int>(weekday{sys_days{days{day}}}.iso_encoding()) - 1;
}

Band BandOn(Day day) { return kWeekdayBands[WeekdayIndex(day)]; }

std::optional<std::size_t> PoolIndex(Day day, std::size_t poolSize) {
  const long long index = static_cast<long long>(day) - FirstDay();
  if (index < 0 || static_cast<unsigned long long>(index) >= poolSize) return std::nullopt;
  return static_cast<std::size_t>(index);
}

Day LastDay(std::size_t poolSize) { return FirstDay() + static_cast<Day>(poolSize) - 1; }

std::string IsoDate(Day day) {
  static const Day kFirstYearsDay = DayOf(year{1} / January / 1);
  static const Day kLastYearsDay = DayOf(year{9999} / December / 31);
  if (day < kFirstYearsDay || day > kLastYearsDay) return fmt::format("day {}", day);
  const year_month_day date = DateOf(day);
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string ShortDate(Day day) {
  const year_month_day date = DateOf(day);
  return fmt::format("{:02}-{:02}", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

}  // namespace DailyCalendar
