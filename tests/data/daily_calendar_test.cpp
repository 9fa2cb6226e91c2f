// The daily calendar: day numbers, the first day, the weekday bands, the
// pool entry of a day and the date texts.
#include "data/daily_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using DailyCalendar::Day;
using DailyCalendar::DayOf;

TEST(DailyCalendar, DayNumbersCountFrom1970AndGoBackToTheirDates) {
  EXPECT_EQ(DayOf(year{1970} / January / 1), 0);
  EXPECT_EQ(DayOf(year{1970} / January / 2), 1);
  // Other tests use 20812 for this date as a bare number, so the count from 1970 must not shift by
  // even one day.
  EXPECT_EQ(DayOf(year{2026} / December / 25), 20812);
  EXPECT_EQ(DayOf(year{2027} / January / 1) - DayOf(year{2026} / December / 31), 1);
  EXPECT_EQ(DayOf(year{2028} / March / 1) - DayOf(year{2028} / February / 28), 2);  // a leap year
  // The round trip must hold on a leap day too: 21243 is 2028-02-29.
  for (Day day : {0, 20812, 20813, 21243, 30000}) EXPECT_EQ(DayOf(DailyCalendar::DateOf(day)), day);
}

TEST(DailyCalendar, WeekdaysAndTheirBands) {
  struct Case {
    year_month_day date;
    // Day 0 was a Thursday, so the index equals (day + 3) % 7: for 2026-12-25, 20815 % 7 is 4, a
    // Friday.
    int weekday;  // Monday 0
  };
  const std::vector<Case> cases = {
      {year{2026} / December / 21, 0}, {year{2026} / December / 25, 4}, {year{2026} / December / 26, 5},
      {year{2026} / December / 27, 6}, {year{2026} / December / 28, 0}, {year{2029} / February / 28, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DailyCalendar::WeekdayIndex(DayOf(c.date)), c.weekday) << DailyCalendar::IsoDate(DayOf(c.date));
    // The band looked up by day must be the table's row for that weekday, so both ends are
    // compared with it.
    const DailyCalendar::Band band = DailyCalendar::BandOn(DayOf(c.date));
    EXPECT_EQ(band.lo, DailyCalendar::kWeekdayBands[c.weekday].lo);
    EXPECT_EQ(band.hi, DailyCalendar::kWeekdayBands[c.weekday].hi);
  }
  EXPECT_EQ(DailyCalendar::WeekdayIndex(DailyCalendar::FirstDay()), 0) << "the calendar starts on a Monday";
  // Monday easiest, Sunday hardest: each band above the one before.
  for (int i = 0; i < 7; ++i) {
    EXPECT_LE(DailyCalendar::kWeekdayBands[i].lo, DailyCalendar::kWeekdayBands[i].hi) << i;
    if (i > 0) {
      // Both ends belong to a band, so starting one above the previous end leaves no gap and no
      // value in two bands.
      EXPECT_EQ(DailyCalendar::kWeekdayBands[i].lo, DailyCalendar::kWeekdayBands[i - 1].hi + 1) << i;
    }
  }
}

TEST(DailyCalendar, EachDayOfThePoolHasItsOwnEntryAndNoneBeforeOrAfter) {
  const Day first = DailyCalendar::FirstDay();
  // The index is the day's distance from the first day, so moving this date would give every later
  // date another entry.
  EXPECT_EQ(first, DayOf(year{2026} / December / 21));
  struct Case {
    Day day;
    std::size_t poolSize;
    std::optional<std::size_t> index;
  };
  // Ten entries cover first to first + 9. Past that the index is empty and does not wrap round to
  // 0, and an empty pool has no entry even on the first day.
  const std::vector<Case> cases = {
      {first, 10, 0},
      {first + 1, 10, 1},
      {first + 9, 10, 9},
      {first + 10, 10, std::nullopt},  // the day after the last entry's
      {first - 1, 10, std::nullopt},   // the day before the first
      {first - 400, 10, std::nullopt},
      {first + 100000, 10, std::nullopt},
      {first, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DailyCalendar::PoolIndex(c.day, c.poolSize), c.index) << DailyCalendar::IsoDate(c.day);
  }
  // The last day is inclusive: first + size - 1, the same day that still got index 9 above.
  EXPECT_EQ(DailyCalendar::LastDay(10), first + 9);
  EXPECT_EQ(DailyCalendar::LastDay(1), first);
}

TEST(DailyCalendar, DatesAsTheGameWritesThem) {
  EXPECT_EQ(DailyCalendar::IsoDate(DayOf(year{2026} / December / 25)), "2026-12-25");
  // Month and day keep their leading zero.
  EXPECT_EQ(DailyCalendar::IsoDate(DayOf(year{2027} / March / 4)), "2027-03-04");
  EXPECT_EQ(DailyCalendar::ShortDate(DayOf(year{2026} / December / 25)), "12-25");
  EXPECT_EQ(DailyCalendar::ShortDate(DayOf(year{2027} / March / 4)), "03-04");
  // A stored number far outside any date is written as the number.
  EXPECT_EQ(DailyCalendar::IsoDate(DayOf(year{9999} / December / 31)), "9999-12-31");
  // 9999-12-31 is day 2932896, the last with a four-digit year; one day more switches to the
  // number form.
  EXPECT_EQ(DailyCalendar::IsoDate(DayOf(year{9999} / December / 31) + 1), "day 2932897");
  EXPECT_EQ(DailyCalendar::IsoDate(-2'000'000'000), "day -2000000000");
}

}  // namespace
