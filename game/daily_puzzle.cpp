// Today's date, the day's map from the pool, its solve in the store and
// the title's line.
#include "game/daily_puzzle.h"

#include <fmt/format.h>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cctype>
#include <ctime>

#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace {

// The function-local static gives the setter and Today() one shared value for the whole process,
// created on the first call and empty until a date is set.
std::optional<DailyCalendar::Day>& DateOverride() {
  static std::optional<DailyCalendar::Day> day;
  return day;
}

}  // namespace

void DailyPuzzle::SetDateOverride(std::optional<DailyCalendar::Day> day) { DateOverride() = day; }

// The override wins over the clock. The date is worked out anew on each call, so two calls around
// midnight can differ; the methods below read it once and pass it on.
DailyCalendar::Day DailyPuzzle::Today() {
  if (DateOverride()) return *DateOverride();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C calendar counts years from 1900 and months from 0: tm_year 126, tm_mon 11 and tm_mday 25
  // become 2026-12-25.
  return DailyCalendar::DayOf(std::chrono::year{local.tm_year + 1900} /
                              std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                              std::chrono::day{static_cast<unsigned>(local.tm_mday)});
}

// The flag is set before the read, so a missing or refused file is tried once per object and the
// outcome stands for later calls.
void DailyPuzzle::LoadPool() {
  if (loaded_) return;
  loaded_ = true;
  const std::optional<std::string> text = Engine::LoadTextResource(kPoolResource);
  // Kept whole, faulty maps included: leaving one out would move every
  // later day onto another day's map. Such an entry's day has none.
  if (!text || !GameData::ParseLevelFile(kPoolResource, *text, pool_, nullptr, GameData::UnplayableMaps::Keep)) {
    // Kept apart from an empty pool, since the two give different reasons in EntryOn. Clearing the
    // pool also makes the size checks elsewhere treat a refused file as having no maps.
    poolRefused_ = true;
    pool_.clear();
  }
}

// Each reason for having no map is tested in turn and the first one ends the call. On success
// `why` is left as the caller passed it.
std::optional<DailyPuzzle::Entry> DailyPuzzle::EntryOn(DailyCalendar::Day day, std::string* why) {
  LoadPool();
  // Writes the reason if the caller asked for one and gives back the empty result, so each failing
  // case is a single return.
  auto say = [why](std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
  };
  if (poolRefused_) return say("the daily pool could not be read");
  if (pool_.empty()) return say("the daily pool holds no maps");
  const std::optional<std::size_t> index = DailyCalendar::PoolIndex(day, pool_.size());
  // A missing index has two causes, a day before the calendar or one past the pool. The pool is
  // known to hold maps here, so it has a last day to name.
  if (!index) {
    if (day < DailyCalendar::FirstDay()) {
      return say("the calendar starts on " + DailyCalendar::IsoDate(DailyCalendar::FirstDay()));
    }
    return say("the pool ended on " + DailyCalendar::IsoDate(DailyCalendar::LastDay(pool_.size())));
  }
  const GameData::LevelFileMap& entry = pool_[*index];
  // The pool was loaded with its unplayable maps kept, so an entry has to be checked here before
  // it is handed out.
  if (const std::vector<std::string> faults = GameData::MapFaults(entry); !faults.empty()) {
    return say(fmt::format("pool map {}{}", *index, faults.front()));
  }
  // A temporary level of one map runs the entry through the same conversion as the packs. The
  // entry is copied in and the finished map moved out, so the pool is unchanged and the day can be
  // asked for again.
  Data::LevelData one(0);
  GameData::SetLevelData({entry}, one);
  return Entry{.day = day, .index = *index, .map = std::move(one.lstMapList_.front())};
}

std::optional<SingleMap> DailyPuzzle::TodaysMap() {
  // Read once, so the map, the log line, the record and the label all belong to the same day.
  const DailyCalendar::Day today = Today();
  std::string why;
  std::optional<Entry> entry = EntryOn(today, &why);
  if (!entry) {
    Engine::Log::Warning(fmt::format("Daily: no puzzle for {}: {}", DailyCalendar::IsoDate(today), why));
    return std::nullopt;
  }
  Engine::Log::Info(fmt::format("Daily: {} map {}", DailyCalendar::IsoDate(today), entry->index));
  // Without a store the map is still playable; it just does not get a stored record.
  if (auto daily = Stored(today)) entry->map.userRecord_ = daily->RecordOn(today);
  // The label is marked for translation here and translated where it is shown. The day travels
  // with the map so that a solve can be filed under it later.
  return SingleMap{.map = std::move(entry->map),
                   .levelLabel = N_("daily"),
                   .mapLabel = DailyCalendar::LocalDate(today),
                   .owner = SingleMap::Owner::daily,
                   .day = today};
}

LocalPrefs::Daily::Calendar DailyPuzzle::CalendarOn(DailyCalendar::Day today) {
  LoadPool();
  LocalPrefs::Daily::Calendar calendar{.first = DailyCalendar::FirstDay(), .today = today};
  // With no maps there is no last day to ask for, so `last` keeps its default.
  if (!pool_.empty()) calendar.last = DailyCalendar::LastDay(pool_.size());
  return calendar;
}

// A read through here can write: when Repair reports a change, the repaired days are saved at
// once, so the next call need not warn again. Null means that the store gave no daily category,
// and callers have to handle it.
std::shared_ptr<LocalPrefs::Daily> DailyPuzzle::Stored(DailyCalendar::Day today) {
  auto daily = LocalPrefs::GetCategory<LocalPrefs::Daily>();
  if (!daily) return nullptr;
  if (const std::string repaired = daily->Repair(CalendarOn(today)); !repaired.empty()) {
    Engine::Log::Warning("Daily: the stored days did not fit the calendar, repaired: " + repaired);
    daily->Save();
  }
  return daily;
}

LocalPrefs::Daily::Joined DailyPuzzle::JoinOther(int solved, int streak, int lastSolvedDay,
                                                 const std::map<int, int>& records) {
  const DailyCalendar::Day today = Today();
  // Going through Stored first means the other device's days are joined to days that already fit
  // the calendar.
  auto daily = Stored(today);
  if (!daily) return {.stored = false};
  return daily->JoinOther(solved, streak, lastSolvedDay, records, CalendarOn(today));
}

// `day` is the day of the map played and `today` the date at the time of the solve; they differ
// when a map is finished after midnight. Both are needed to decide whether the solve counts.
void DailyPuzzle::KeepSolve(DailyCalendar::Day day, int moves) {
  const DailyCalendar::Day today = Today();
  auto daily = Stored(today);
  if (!daily) return;
  using Solve = LocalPrefs::Daily::Solve;
  const std::string date = DailyCalendar::IsoDate(day);
  // RecordSolve changes the days in memory and its answer decides the rest: the two cases that
  // changed something are saved, the others write nothing.
  switch (daily->RecordSolve(day, moves, CalendarOn(today))) {
    case Solve::Counted:
      daily->Save();
      Engine::Log::Info(fmt::format("Daily: {} solved in {} moves; streak {}, {} days solved", date, moves,
                                    daily->streakCnt, daily->solvedCnt));
      break;
    case Solve::Improved:
      daily->Save();
      Engine::Log::Info(fmt::format("Daily: {} solved again in {} moves, its best", date, moves));
      break;
    case Solve::Kept:
      break;
    case Solve::NotCounted:
      // Less than one move is no solve, so it passes without a log line.
      if (moves < 1) break;
      if (day > today) {
        Engine::Log::Info(fmt::format("Daily: {} is after today ({}); nothing counted", date, DailyCalendar::IsoDate(today)));
      } else {
        Engine::Log::Info(fmt::format("Daily: {} is not after the last day counted ({}); nothing counted", date,
                                      DailyCalendar::IsoDate(daily->lastSolvedDay)));
      }
      break;
  }
}

DailyPuzzle::Figures DailyPuzzle::FiguresOn(DailyCalendar::Day today) {
  auto daily = Stored(today);
  // Without a store a default Daily stands in, so the statistics screen still gets a full set of
  // figures.
  return daily ? FiguresOf(*daily, today) : FiguresOf(LocalPrefs::Daily{}, today);
}

DailyPuzzle::Figures DailyPuzzle::FiguresOf(const LocalPrefs::Daily& daily, DailyCalendar::Day today) {
  Figures out{.today = today, .streak = daily.StreakOn(today), .solved = daily.solvedCnt};
  std::vector<int> days;
  // The days and their move counts are two parallel arrays. Either may be absent, and reading
  // stops at the shorter one, so an unpaired tail is ignored.
  if (daily.recordDays && daily.recordMoves) {
    for (std::size_t i = 0; i < daily.recordDays->size() && i < daily.recordMoves->size(); ++i) {
      if ((*daily.recordMoves)[i] > 0) days.push_back((*daily.recordDays)[i]);
    }
  }
  // Runs are found by comparing neighbours, so the days must be in order and without duplicates:
  // 5, 6, 6, 7 would otherwise break into two runs of 2 instead of one of 3.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  int run = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Days 5, 6, 8 give runs of 1, 2, 1 and a longest of 2. The sum is done in 64 bits so that the
    // largest int cannot overflow.
    run = i > 0 && std::int64_t{days[i - 1]} + 1 == days[i] ? run + 1 : 1;
    out.longestKept = std::max(out.longestKept, run);
    // Position in the recent window, oldest first. With today 100 the window starts at day 66: day
    // 66 lands on 0, day 100 on 34, and days outside it are dropped.
    const std::int64_t at = std::int64_t{days[i]} - (std::int64_t{today} - kRecentDays + 1);
    if (at >= 0 && at < kRecentDays) out.recent[static_cast<std::size_t>(at)] = true;
  }
  return out;
}

std::string DailyPuzzle::TitleLine() {
  const DailyCalendar::Day today = Today();
  const bool hasEntry = EntryOn(today).has_value();
  auto daily = Stored(today);
  return daily ? TitleLine(*daily, today, hasEntry) : TitleLine(LocalPrefs::Daily{}, today, hasEntry);
}

std::string DailyPuzzle::TitleLine(const LocalPrefs::Daily& daily, DailyCalendar::Day today, bool hasEntry) {
  if (!hasEntry) return Engine::Tr("None today");
  // The streak is shown with a tick once today is solved, and without one when the last solve was
  // yesterday: with today 42, lastSolvedDay must be 41. Anything else reads as not played.
  const int streak = daily.StreakOn(today);
  if (daily.RecordOn(today) > 0) return Engine::Fill(Engine::Tr("\u2713 Streak %d"), {Engine::NumberText(streak)});
  // Only a solve today carries the streak on; a day the clock went back to
  // counts nothing.
  if (streak > 0 && today == std::int64_t{daily.lastSolvedDay} + 1) return Engine::Fill(Engine::Tr("Streak %d"), {Engine::NumberText(streak)});
  return Engine::Tr("Not played");
}

// Empty when today has a playable map, so the caller can take an empty line as nothing to explain.
std::string DailyPuzzle::NoneTodayLine() {
  const DailyCalendar::Day today = Today();
  LoadPool();
  if (EntryOn(today)) return {};
  // The calendar can explain the gap only if the pool was read and holds maps. A refused file, an
  // empty pool and a faulty entry all end at the last line.
  if (!poolRefused_ && !pool_.empty()) {
    if (today < DailyCalendar::FirstDay()) {
      return Engine::Fill(Engine::Tr("The daily puzzles start on %s."), {DailyCalendar::LocalDate(DailyCalendar::FirstDay())});
    }
    if (!DailyCalendar::PoolIndex(today, pool_.size())) {
      return Engine::Fill(Engine::Tr("The daily puzzles ended on %s. The packs and your own puzzles are still here."),
                          {DailyCalendar::LocalDate(DailyCalendar::LastDay(pool_.size()))});
    }
  }
  return Engine::Tr("Today's puzzle cannot be read. The packs and your own puzzles are still here.");
}

std::string DailyPuzzle::ResultLine(DailyCalendar::Day today) {
  // On the pool's last day the next day has no entry, which selects the closing wording.
  const bool hasTomorrow = EntryOn(today + 1).has_value();
  // Read straight from the store, without the repair and possible save that Stored would do.
  auto daily = LocalPrefs::GetCategory<LocalPrefs::Daily>();
  return daily ? ResultLine(*daily, today, hasTomorrow) : ResultLine(LocalPrefs::Daily{}, today, hasTomorrow);
}

std::string DailyPuzzle::ResultLine(const LocalPrefs::Daily& daily, DailyCalendar::Day today, bool hasTomorrow) {
  // A day the clock went back to counts nothing: no streak to tell of.
  const int streak = daily.RecordOn(today) > 0 ? daily.StreakOn(today) : 0;
  // The alternatives are whole sentences, each marked where it stands, so a translator is not
  // given fragments to join.
  if (streak <= 0) return Engine::Tr(hasTomorrow ? N_("A new puzzle tomorrow") : N_("The last daily puzzle"));
  return Engine::Fill(Engine::Tr(hasTomorrow ? N_("Streak %d, a new puzzle tomorrow") : N_("Streak %d, the last daily puzzle")),
                      {Engine::NumberText(streak)});
}
