// Day numbers, weekday bands and the date texts of the daily calendar.
#include "data/daily_calendar.h"

#include <fmt/format.h>

#include "engine/i18n/tr.h"

namespace DailyCalendar {

using namespace std::chrono;

// Converts between calendar dates and whole day numbers, and derives the weekday band, the pool
// entry and the written dates from the number alone. FirstDay anchors the pool, and PoolIndex and
// LastDay both count from it. LocalDate builds on IsoDate, including its fallback text for numbers
// outside the supported years.
Day DayOf(year_month_day date) { return static_cast<Day>(sys_days{date}.time_since_epoch().count()); }

year_month_day DateOf(Day day) { return year_month_day{sys_days{days{day}}}; }

Day FirstDay() { return DayOf(kFirstDate); }

int WeekdayIndex(Day day) {
  // iso_encoding: Monday 1 to Sunday 7.
  return static_cast<int>(weekday{sys_days{days{day}}}.iso_encoding()) - 1;
}

// WeekdayIndex yields 0 to 6 for days before 1970 too, so the lookup stays inside the seven bands.
Band BandOn(Day day) { return kWeekdayBands[WeekdayIndex(day)]; }

std::optional<std::size_t> PoolIndex(Day day, std::size_t poolSize) {
  // Widened before subtracting, since a very low day minus FirstDay() would overflow int.
  const long long index = static_cast<long long>(day) - FirstDay();
  // With seven entries, day 20808 (2026-12-21) gives 0, 20814 gives 6 and 20815 gives none; an
  // empty pool gives none for every day.
  if (index < 0 || static_cast<unsigned long long>(index) >= poolSize) return std::nullopt;
  return static_cast<std::size_t>(index);
}

Day LastDay(std::size_t poolSize) { return FirstDay() + static_cast<Day>(poolSize) - 1; }

std::string IsoDate(Day day) {
  static const Day kFirstYearsDay = DayOf(year{1} / January / 1);
  static const Day kLastYearsDay = DayOf(year{9999} / December / 31);
  // Both end days still count as dates. Checking before DateOf matters because chrono's year can't
  // represent every int day.
  if (day < kFirstYearsDay || day > kLastYearsDay) return fmt::format("day {}", day);
  const year_month_day date = DateOf(day);
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string LocalDate(Day day) {
  // NC_ only marks the names for extraction; TrC translates them below, under the same context.
  static constexpr const char* kMonths[12] = {
      NC_("month", "January"), NC_("month", "February"), NC_("month", "March"),     NC_("month", "April"),   NC_("month", "May"),      NC_("month", "June"),
      NC_("month", "July"),    NC_("month", "August"),   NC_("month", "September"), NC_("month", "October"), NC_("month", "November"), NC_("month", "December")};
  static constexpr const char* kWeekdays[7] = {NC_("weekday", "Monday"), NC_("weekday", "Tuesday"),  NC_("weekday", "Wednesday"), NC_("weekday", "Thursday"),
                                               NC_("weekday", "Friday"), NC_("weekday", "Saturday"), NC_("weekday", "Sunday")};
  const std::string iso = IsoDate(day);
  // Relies on IsoDate's fallback prefix, so the two must change together; a real date starts with
  // a digit.
  if (iso.starts_with("day ")) return iso;
  const year_month_day date = DateOf(day);
  const auto month = static_cast<unsigned>(date.month()) - 1;
  // TRANSLATORS: a day's date: %1$s the weekday's name, %2$s the day of the
  // month, %3$s the month's name, %4$s the year, %5$s the whole date as
  // 2027-03-10. Use the ones your language writes, in its order.
  // xgettext:no-c-format
  const char* pattern = Engine::TrC("date", "%5$s");
  // The argument order is fixed by the pattern's numbered placeholders: iso must stay fifth for
  // "%5$s".
  return Engine::Fill(pattern, {Engine::TrC("weekday", kWeekdays[WeekdayIndex(day)]), std::to_string(static_cast<unsigned>(date.day())),
                                Engine::TrC("month", kMonths[month]), std::to_string(static_cast<int>(date.year())), iso});
}

std::string ShortDate(Day day) {
  const year_month_day date = DateOf(day);
  return fmt::format("{:02}-{:02}", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

}  // namespace DailyCalendar
